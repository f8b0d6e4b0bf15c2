// The watch's page over files held in memory: a project's row says what
// became of it since the watch started, or whether it is up to date or
// waiting; one converted that changed since waits again; a picture's
// figures are read once for each of its versions; a page that cannot be
// written is said once for each cause, and its being written again is said.
#include "watch/watch_summary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fake_summary_files.h"
#include "text/utf8.h"

namespace {

class WatchSummaryTest : public ::testing::Test {
 protected:
  WatchSummaryTest() {
    for (const std::u16string stem : {u"D:\\lab\\a", u"D:\\lab\\b", u"D:\\lab\\c", u"D:\\lab\\d"}) {
      files.files[stem + u".ctf"] = "text";
      files.files[stem + u".ctf.png"] = PictureWithFigures(u"map");
    }
  }
  FakeSummaryFiles files;
  std::vector<std::string> said;
  WatchSummary page{u"D:\\lab\\page.html", files,
                    [this](std::u16string_view path, std::u16string_view text) {
                      said.push_back("failed " + Utf8FromUtf16(path) + ": " + Utf8FromUtf16(text));
                    },
                    [this](std::u16string_view) { said.push_back("written again"); }};
  const std::u16string a = u"D:\\lab\\a.cpr", b = u"D:\\lab\\b.cpr", c = u"D:\\lab\\c.cpr", d = u"D:\\lab\\d.cpr";
};

TEST_F(WatchSummaryTest, EachProjectsRowSaysWhatBecameOfIt) {
  page.Outcome({.kind = WatchOutcome::Kind::kConverted, .project = a});
  page.Outcome({.kind = WatchOutcome::Kind::kFailed,
                .project = b,
                .failure = {.project = b, .text = u"cannot open", .output = {}, .detail = {}, .unremoved = {}}});
  page.Outcome({.kind = WatchOutcome::Kind::kCrashed,
                .project = c,
                .failure = {.project = c, .text = u"crashed", .output = {}, .detail = {}, .unremoved = {}}});
  page.Outcome({.kind = WatchOutcome::Kind::kUnfinished, .project = d, .mode = 1});
  page.Write({{.path = a, .upToDate = true}, {.path = b}, {.path = c}, {.path = d}});
  const std::string csv = files.written.at(u"D:\\lab\\page.csv");
  for (const char* expected : {"a.cpr,D:\\lab,Converted,", "b.cpr,D:\\lab,Failed,cannot open,",
                               "c.cpr,D:\\lab,Crashed,crashed,", "d.cpr,D:\\lab,Waiting,Its mode is 1"}) {
    EXPECT_NE(csv.find(expected), std::string::npos) << expected << "\n" << csv;
  }

  // a changed since (no longer up to date): it waits for its conversion; a
  // project the watch found without converting it is up to date or waits.
  const std::u16string e = u"D:\\lab\\e.cpr", f = u"D:\\lab\\f.cpr";
  files.files[u"D:\\lab\\e.ctf"] = "text";
  page.Write({{.path = a, .upToDate = false}, {.path = e, .upToDate = true}, {.path = f, .upToDate = false}});
  const std::string again = files.written.at(u"D:\\lab\\page.csv");
  for (const char* expected : {"a.cpr,D:\\lab,Waiting,", "e.cpr,D:\\lab,Up to date,", "f.cpr,D:\\lab,Waiting,"}) {
    EXPECT_NE(again.find(expected), std::string::npos) << expected << "\n" << again;
  }
  EXPECT_EQ(again.find("b.cpr"), std::string::npos) << "a project gone from the folders leaves the page";
}

// Everything but the figures comes from the folder's listing: over a share
// a page of thousands of projects asks nothing more of it, but for the
// pictures written since the last page.
TEST_F(WatchSummaryTest, APicturesFiguresAreReadOnceForEachOfItsVersions) {
  const FileTimes output{.created = 1, .written = 2, .changed = 2, .size = 4321};
  FileTimes picture{.created = 1, .written = 3, .changed = 3, .size = 100};
  const auto write = [&] { page.Write({{.path = a, .upToDate = true, .output = output, .picture = picture}}); };
  write();
  write();
  EXPECT_EQ(files.reads.count(u"D:\\lab\\a.ctf.png"), 1u);
  picture.written = 7;  // written again
  write();
  EXPECT_EQ(files.reads.count(u"D:\\lab\\a.ctf.png"), 2u);
  EXPECT_EQ(files.reads.count(u"D:\\lab\\a.ctf"), 0u) << "no .ctf file is read";
  const std::string csv = files.written.at(u"D:\\lab\\page.csv");
  EXPECT_NE(csv.find(",4321,time 2,"), std::string::npos) << "the .ctf's size and time from the listing\n" << csv;
  EXPECT_NE(csv.find(",2,1,"), std::string::npos) << "a's figures (2 x 1 cells)\n" << csv;
}

TEST_F(WatchSummaryTest, APageThatCannotBeWrittenIsSaidOnceForEachCause) {
  files.unwritable = {u"D:\\lab\\page.html"};
  page.Write({{.path = a, .upToDate = true}});
  page.Write({{.path = a, .upToDate = true}});
  files.unwritable.clear();
  page.Write({{.path = a, .upToDate = true}});
  page.Write({{.path = a, .upToDate = true}});
  EXPECT_EQ(said,
            (std::vector<std::string>{"failed D:\\lab\\page.html: Accès au fichier refusé (code 5)", "written again"}));
}

}  // namespace
