// A run's summary over files held in memory: each project's row takes what
// the run made of it, its .ctf file's size and time and its picture's
// figures; --update's projects take the figures the check read; no .ctf
// file is ever read; a page that cannot be written says which file.
#include "summary/batch_summary.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "output/output_error.h"
#include "picture/map_figures.h"
#include "picture/png_file.h"
#include "summary/summary_rows.h"
#include "text/utf8.h"

namespace {

class FakeFiles final : public SummaryFiles {
 public:
  std::map<std::u16string, std::string> files;
  std::multiset<std::u16string> reads;  // every ReadStart, by path
  std::set<std::u16string> unwritable;  // Write throws OutputError(5)
  std::map<std::u16string, std::string> written;

  std::optional<std::string> ReadStart(std::u16string_view path, std::size_t size) override {
    reads.insert(std::u16string(path));
    const auto found = files.find(std::u16string(path));
    if (found == files.end()) return std::nullopt;
    return found->second.substr(0, size);
  }
  std::optional<Facts> FactsOf(std::u16string_view path) override {
    const auto found = files.find(std::u16string(path));
    if (found == files.end()) return std::nullopt;
    return Facts{.size = found->second.size(), .written = u"2026-12-18 07:21:49", .stamp = 1};
  }
  void Write(std::u16string_view path, std::string_view bytes) override {
    if (unwritable.contains(std::u16string(path))) throw OutputError(5);
    written[std::u16string(path)] = bytes;
  }
  std::u16string Now() override { return u"2026-12-18 08:00:00"; }
};

// A picture of a 2 x 1 map with one point of phase 1 and one unindexed.
std::string PictureWithFigures(std::u16string_view name) {
  MapDescription map{.xCells = 2,
                     .yCells = 1,
                     .xStep = 0.5,
                     .yStep = 0.5,
                     .projectName = std::u16string(name),
                     .phases = {{.shortName = u"Iron", .laueCode = 11}}};
  MapFigures figures(map);
  figures.Add(1, 200, 0.5);
  figures.Add(0, 10, 0);
  return PngFileOf(PictureImage(2, 1), {{.keyword = kFiguresKeyword, .text = figures.Text("1.0.0")}});
}

class BatchSummaryTest : public ::testing::Test {
 protected:
  BatchSummaryTest() {
    for (const char16_t* name : {u"a", u"b", u"c"}) {
      const std::u16string stem = std::u16string(u"D:\\lab\\") + name;
      files.files[stem + u".ctf"] = std::string(1234, 'x');
      files.files[stem + u".ctf.png"] = PictureWithFigures(std::u16string(name) + u".cpr");
    }
  }
  FakeFiles files;
  const std::u16string a = u"D:\\lab\\a.cpr", b = u"D:\\lab\\b.cpr", c = u"D:\\lab\\c.cpr", d = u"D:\\lab\\d.cpr";
};

TEST_F(BatchSummaryTest, EachProjectOfTheQueueHasItsRowWithWhatTheRunMadeOfIt) {
  BatchSummary summary({a, b, c, d, a});
  summary.Converted(a, {.text = u"D:\\lab\\a.ctf", .picture = u"D:\\lab\\a.ctf.png", .pictureError = {}});
  summary.Converted(b, {.text = u"D:\\lab\\b.ctf",
                        .picture = u"D:\\lab\\b.ctf.png",
                        .pictureError = "Accès au fichier refusé (code 5)"});
  summary.Failed(
      {.project = c, .text = u"The core library cannot open it.", .output = {}, .detail = {}, .unremoved = {}});
  const std::vector<SummaryRow> rows = summary.Rows(files);

  struct Expected {
    std::u16string project;
    SummaryStatus status;
    std::u16string message;
    bool figures;
  };
  const std::vector<Expected> expected{
      {a, SummaryStatus::Converted, u"", true},
      {b, SummaryStatus::Failed, u"The picture could not be written: Accès au fichier refusé (code 5)", true},
      {c, SummaryStatus::Failed, u"The core library cannot open it.", true},
      {d, SummaryStatus::Stopped, kNotTakenUp, false},
  };
  ASSERT_EQ(rows.size(), expected.size()) << "a project queued twice has one row";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(Utf8FromUtf16(expected[i].project));
    EXPECT_EQ(rows[i].project, expected[i].project);
    EXPECT_EQ(rows[i].status, expected[i].status);
    EXPECT_EQ(rows[i].message, expected[i].message);
    EXPECT_EQ(rows[i].figures.has_value(), expected[i].figures);
  }
  EXPECT_EQ(rows[0].text, u"D:\\lab\\a.ctf");
  EXPECT_EQ(rows[0].textSize, 1234u);
  EXPECT_EQ(rows[0].textTime, u"2026-12-18 07:21:49");
  EXPECT_EQ(rows[0].picture, u"D:\\lab\\a.ctf.png");
  ASSERT_TRUE(rows[0].figures);
  EXPECT_EQ(rows[0].figures->points, 2u);
  EXPECT_DOUBLE_EQ(rows[0].figures->indexedShare, 0.5);
  EXPECT_FALSE(rows[3].textSize) << "d has no .ctf";
  EXPECT_TRUE(rows[3].picture.empty());
}

TEST_F(BatchSummaryTest, StopsAndCrashesAreTheirProjectsAndTheProjectsAfterThemAreNotTakenUp) {
  BatchSummary mode({a, b, c});
  mode.StoppedOnMode(a, 0, 2, {});
  BatchSummary interrupted({a, b, c});
  interrupted.Converted(a, {.text = u"D:\\lab\\a.ctf", .picture = {}, .pictureError = {}});
  interrupted.Interrupted(b, {});
  BatchSummary crashed({a, b, c});
  crashed.Crashed({.project = a, .text = u"The core library crashed.", .output = {}, .detail = {}, .unremoved = {}});

  const auto statuses = [&](BatchSummary& summary) {
    std::vector<SummaryStatus> result;
    for (const SummaryRow& row : summary.Rows(files)) result.push_back(row.status);
    return result;
  };
  using S = std::vector<SummaryStatus>;
  EXPECT_EQ(statuses(mode), (S{SummaryStatus::Stopped, SummaryStatus::Stopped, SummaryStatus::Stopped}));
  EXPECT_EQ(statuses(interrupted), (S{SummaryStatus::Converted, SummaryStatus::Stopped, SummaryStatus::Stopped}));
  EXPECT_EQ(statuses(crashed), (S{SummaryStatus::Crashed, SummaryStatus::Stopped, SummaryStatus::Stopped}));
}

// --update --summary over projects that are all up to date: the figures the
// check read are used again, and no .ctf file is opened.
TEST_F(BatchSummaryTest, ProjectsUpToDateTakeTheirFiguresFromThePictureAndNoCtfIsRead) {
  BatchSummary summary({a, b});
  for (const std::u16string& project : {a, b}) {
    const std::optional<SummaryFigures> figures = PictureFigures(files, project.substr(0, 8) + u".ctf.png");
    ASSERT_TRUE(figures);
    summary.UpToDate(project, *figures);
  }
  const std::vector<SummaryRow> rows = summary.Rows(files);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].status, SummaryStatus::UpToDate);
  ASSERT_TRUE(rows[1].figures);
  EXPECT_EQ(rows[1].figures->xCells, 2);
  std::u16string failed;
  WriteSummary(rows, u"D:\\lab\\night.html", files, failed);
  for (const std::u16string& read : files.reads) EXPECT_FALSE(read.ends_with(u".ctf")) << Utf8FromUtf16(read);
  EXPECT_EQ(files.reads.size(), 2u) << "each picture read once, by the check";
  EXPECT_TRUE(files.written.contains(u"D:\\lab\\night.html"));
  EXPECT_TRUE(files.written.contains(u"D:\\lab\\night.csv"));
}

TEST_F(BatchSummaryTest, APictureWithoutFiguresGivesNone) {
  files.files[u"D:\\lab\\a.ctf.png"] = PngFileOf(PictureImage(2, 1));
  files.files[u"D:\\lab\\b.ctf.png"] = "not a picture";
  EXPECT_FALSE(PictureFigures(files, u"D:\\lab\\a.ctf.png"));
  EXPECT_FALSE(PictureFigures(files, u"D:\\lab\\b.ctf.png"));
  EXPECT_FALSE(PictureFigures(files, u"D:\\lab\\missing.ctf.png"));
}

TEST_F(BatchSummaryTest, AFileThatCannotBeWrittenIsNamed) {
  const std::vector<SummaryRow> rows = BatchSummary({a}).Rows(files);
  std::u16string failed;
  files.unwritable = {u"D:\\lab\\night.csv"};
  EXPECT_THROW(WriteSummary(rows, u"D:\\lab\\night.html", files, failed), OutputError);
  EXPECT_EQ(failed, u"D:\\lab\\night.csv");
  files.unwritable = {u"D:\\lab\\night.html"};
  EXPECT_THROW(WriteSummary(rows, u"D:\\lab\\night.html", files, failed), OutputError);
  EXPECT_EQ(failed, u"D:\\lab\\night.html");
}

TEST(SummaryCsvPath, TheCsvIsBesideThePage) {
  EXPECT_EQ(SummaryCsvPath(u"D:\\lab\\night.html"), u"D:\\lab\\night.csv");
  EXPECT_EQ(SummaryCsvPath(u"D:\\lab.x\\night.HTM"), u"D:\\lab.x\\night.csv");
}

}  // namespace
