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
#include "tests/support/fake_summary_files.h"
#include "text/utf8.h"

namespace {

class BatchSummaryTest : public ::testing::Test {
 protected:
  BatchSummaryTest() {
    for (const char16_t* name : {u"a", u"b", u"c"}) {
      const std::u16string stem = std::u16string(u"D:\\lab\\") + name;
      files.files[stem + u".ctf"] = std::string(1234, 'x');
      files.files[stem + u".ctf.png"] = PictureWithFigures(std::u16string(name) + u".cpr");
    }
  }
  FakeSummaryFiles files;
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
    summary.UpToDate(project, *figures, {.size = 99, .written = u"from the listing", .stamp = 1});
  }
  const std::vector<SummaryRow> rows = summary.Rows(files);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].status, SummaryStatus::UpToDate);
  ASSERT_TRUE(rows[1].figures);
  EXPECT_EQ(rows[1].figures->xCells, 2);
  EXPECT_EQ(rows[1].textSize, 99u) << "the .ctf file's size and time as the listing gave them";
  EXPECT_EQ(rows[1].textTime, u"from the listing");
  EXPECT_EQ(rows[1].picture, u"D:\\lab\\b.ctf.png");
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

namespace {

// The figures kept for the next run: found again only for the same version
// of the same picture; a damaged or foreign file is an empty cache.
TEST(FiguresCache, KeepsEachPicturesFiguresForItsVersion) {
  FiguresCache cache;
  cache.Keep(u"D:\\lab\\日本\\a.ctf.png", 100, 5, "xcells=2\nycells=1\n");
  cache.Keep(u"D:\\lab\\b.ctf.png", 200, 6, "points=0\n");
  const FiguresCache next(cache.Bytes());
  ASSERT_NE(next.Known(u"D:\\lab\\日本\\a.ctf.png", 100, 5), nullptr);
  EXPECT_EQ(*next.Known(u"D:\\lab\\日本\\a.ctf.png", 100, 5), "xcells=2\nycells=1\n");
  EXPECT_EQ(next.Known(u"D:\\lab\\日本\\a.ctf.png", 100, 7), nullptr) << "written again";
  EXPECT_EQ(next.Known(u"D:\\lab\\日本\\a.ctf.png", 101, 5), nullptr) << "another size";
  EXPECT_EQ(next.Known(u"D:\\lab\\c.ctf.png", 100, 5), nullptr);
  EXPECT_EQ(FiguresCache().Bytes(), FiguresCache("Vantorel figures cache 1\n").Bytes());
  EXPECT_EQ(next.Bytes(), FiguresCache().Bytes()) << "only what this run keeps goes to the next";

  const std::string bytes = cache.Bytes();
  for (const std::string& damaged :
       {std::string("junk\n"), bytes.substr(0, bytes.size() - 1),
        std::string("Vantorel figures cache 1\nD:\\x\tten\t5\tpoints=1\n"), std::string()}) {
    const FiguresCache read(damaged);
    EXPECT_EQ(read.Known(u"D:\\lab\\日本\\a.ctf.png", 100, 5), nullptr) << damaged << "(a cut line is left out)";
    EXPECT_EQ(read.Known(u"D:\\x", 10, 5), nullptr) << damaged;
  }
  EXPECT_EQ(FiguresCachePath(u"D:\\lab\\night.html"), u"D:\\lab\\night.figures");
}

// A run's rows take the figures the cache knows of each picture's version
// and read the others, and keep them all for the next run.
TEST_F(BatchSummaryTest, RowsReadOnlyThePicturesTheCacheDoesNotKnow) {
  FiguresCache previous;
  previous.Keep(u"D:\\lab\\a.ctf.png", files.files[u"D:\\lab\\a.ctf.png"].size(), 0,
                "xcells=5\nycells=4\npoints=20\n"
                "unindexed.points=0\n");
  BatchSummary summary({a, b}, FiguresCache(previous.Bytes()));
  summary.Converted(a, {.text = u"D:\\lab\\a.ctf", .picture = u"D:\\lab\\a.ctf.png", .pictureError = {}});
  summary.Converted(b, {.text = u"D:\\lab\\b.ctf", .picture = u"D:\\lab\\b.ctf.png", .pictureError = {}});
  const std::vector<SummaryRow> rows = summary.Rows(files);
  ASSERT_TRUE(rows[0].figures && rows[1].figures);
  EXPECT_EQ(rows[0].figures->xCells, 5) << "from the cache";
  EXPECT_EQ(rows[1].figures->xCells, 2) << "read";
  EXPECT_EQ(files.reads.count(u"D:\\lab\\a.ctf.png"), 0u);
  EXPECT_EQ(files.reads.count(u"D:\\lab\\b.ctf.png"), 1u);
  const FiguresCache next(summary.Cache().Bytes());
  EXPECT_NE(next.Known(u"D:\\lab\\a.ctf.png", files.files[u"D:\\lab\\a.ctf.png"].size(), 0), nullptr);
  EXPECT_NE(next.Known(u"D:\\lab\\b.ctf.png", files.files[u"D:\\lab\\b.ctf.png"].size(), 0), nullptr);
}

}  // namespace
