// A pass of the console converter over its projects, against a fake core
// library and fake files: what it reports and counts when every project
// converts, when one fails or its picture cannot be written (with and without
// going on past failures), when a project of mode 0 or 1 or a stop request
// ends it; and its count line.
#include "batch/batch_pass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/output_error.h"
#include "tests/conversion/fake_code_page.h"
#include "tests/conversion/fake_core_library.h"
#include "tests/conversion/fake_run_host.h"
#include "text/utf8.h"

namespace {

// What the pass told, one line per event.
class RecordingReport final : public BatchReport {
 public:
  // Kept in the order told. The table tests empty it between passes, and the stop test reads it
  // while a pass runs to learn that a first project is through.
  std::vector<std::string> lines;
  void Converted(std::u16string_view project, const ConvertedOutputs& outputs) override {
    // Just the text file's path is recorded, so nothing about a picture shows in these lines.
    lines.push_back("converted " + Utf8FromUtf16(project) + " -> " + Utf8FromUtf16(outputs.text));
  }
  void Failed(const ProjectFailure& failure) override {
    std::string line = "failed " + Utf8FromUtf16(failure.project) + ": " + Utf8FromUtf16(failure.text);
    // The suffix appears when the failure names an output: "full" gets one for its .ctf, while
    // "missing", which fails on opening, gets none.
    if (!failure.output.empty()) line += " [output " + Utf8FromUtf16(failure.output) + "]";
    lines.push_back(line);
  }
  // `after` counts the projects behind the one stopped on: for a, stop, c it is 1.
  void StoppedOnMode(std::u16string_view project, std::int32_t mode, std::size_t after, std::u16string_view) override {
    lines.push_back("stopped " + Utf8FromUtf16(project) + " mode " + std::to_string(mode) + ", " +
                    std::to_string(after) + " after");
  }
  void Interrupted(std::u16string_view project, std::u16string_view) override {
    lines.push_back("interrupted " + Utf8FromUtf16(project));
  }
};

// GoogleTest builds a new fixture for each test, so failures set on the disk or a switch set on
// the run do not reach another test. They do last across the table cases within one test.
class BatchPassTest : public ::testing::Test {
 protected:
  // The key must spell the path exactly as Paths() does, since that is how a pass's project meets
  // its fake. A name never added here, such as "missing", is a project that cannot be opened.
  void Add(const std::string& name, std::int32_t mode = 2) {
    library.projects["C:\\m\\" + name + ".cpr"] = FakeProject{.mode = mode, .xCells = 2, .yCells = 1};
  }
  static std::vector<std::u16string> Paths(std::initializer_list<const char16_t*> names) {
    std::vector<std::u16string> paths;
    for (const char16_t* name : names) paths.push_back(std::u16string(u"C:\\m\\") + name + u".cpr");
    return paths;
  }

  FakeCoreLibrary library;
  FakeCodePage codePage;
  FakeRunHost host;
  // Built from the library and the code page, so it has to be declared after them: members are
  // initialized in the order of declaration.
  ConversionRun run{library, codePage, 1};
  RecordingReport report;
};

TEST_F(BatchPassTest, ReportsEachProjectAndHowThePassEnded) {
  Add("a"), Add("c"), Add("stop", 1);
  // Creating this output fails with code 112, which comes back in the expected failure line
  // together with the output's path.
  host.disk.createFails[u"C:\\m\\full.ctf"] = 112;
  Add("full");
  using Ending = BatchResult::Ending;
  const struct {
    const char* what;
    bool keepGoing;
    std::vector<std::u16string> projects;
    // Done means the pass reached the end of its list, not that all went well: with missing, a,
    // full, c and going on, it is Done with 2 converted and 2 failed.
    Ending ending;
    int converted, failed;
    std::vector<std::string> lines;
  } cases[] = {
      {"all converted",
       false,
       Paths({u"a", u"c"}),
       Ending::Done,
       2,
       0,
       {"converted C:\\m\\a.cpr -> C:\\m\\a.ctf", "converted C:\\m\\c.cpr -> C:\\m\\c.ctf"}},
      {"an error ends it",
       false,
       Paths({u"a", u"missing", u"c"}),
       Ending::Failed,
       1,
       1,
       {"converted C:\\m\\a.cpr -> C:\\m\\a.ctf",
        "failed C:\\m\\missing.cpr: The core library cannot open the project \"C:\\m\\missing.cpr\": it is not a "
        "project file the library can read, or a file it keeps beside it (its points file, for example) is missing "
        "or cannot be read."}},
      {"going on past failures",
       true,
       Paths({u"missing", u"a", u"full", u"c"}),
       Ending::Done,
       2,
       2,
       {"failed C:\\m\\missing.cpr: The core library cannot open the project \"C:\\m\\missing.cpr\": it is not a "
        "project file the library can read, or a file it keeps beside it (its points file, for example) is missing "
        "or cannot be read.",
        "converted C:\\m\\a.cpr -> C:\\m\\a.ctf",
        "failed C:\\m\\full.cpr: Erreur E/S 112 (code 112) [output C:\\m\\full.ctf]",
        "converted C:\\m\\c.cpr -> C:\\m\\c.ctf"}},
      {"a project of mode 1 ends it, also going on past failures",
       true,
       Paths({u"a", u"stop", u"c"}),
       Ending::StoppedOnMode,
       1,
       0,
       {"converted C:\\m\\a.cpr -> C:\\m\\a.ctf", "stopped C:\\m\\stop.cpr mode 1, 1 after"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The report belongs to the fixture, so lines of the previous case would otherwise be compared
    // too.
    report.lines.clear();
    BatchPass pass(run, host, report, c.keepGoing);
    const BatchResult result = pass.Run(c.projects);
    EXPECT_EQ(result.ending, c.ending);
    EXPECT_EQ(result.converted, c.converted);
    EXPECT_EQ(result.failed, c.failed);
    // Comparing the whole list also checks the order and that nothing follows the end: "c" would
    // convert, yet has no line after a failure or a mode that ended the pass.
    EXPECT_EQ(report.lines, c.lines);
  }
}

// A picture that cannot be written is the failure of its project (whose text
// file stands), counted once: without going on past failures it ends the
// pass, as any failure does.
TEST_F(BatchPassTest, APictureThatCannotBeWrittenIsAFailureCountedOnce) {
  Add("a"), Add("b"), Add("c");
  // The picture's path is the text file's with ".png" added, so b.ctf itself can still be created.
  host.disk.createFails[u"C:\\m\\b.ctf.png"] = 32;
  run.SetPictures(true);
  const struct {
    bool keepGoing;
    BatchResult::Ending ending;
    // Lower than the number of lines below: b is told as converted because its text file was
    // written, but counts as failed. Ending on it gives 1 converted from two lines, going on gives
    // 2 from three.
    int converted;
    std::vector<std::string> lines;
  } cases[] = {
      {false,
       BatchResult::Ending::Failed,
       1,
       {"converted C:\\m\\a.cpr -> C:\\m\\a.ctf", "converted C:\\m\\b.cpr -> C:\\m\\b.ctf"}},
      {true,
       BatchResult::Ending::Done,
       2,
       {"converted C:\\m\\a.cpr -> C:\\m\\a.ctf", "converted C:\\m\\b.cpr -> C:\\m\\b.ctf",
        "converted C:\\m\\c.cpr -> C:\\m\\c.ctf"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keepGoing ? "going on past failures" : "ending on the first");
    report.lines.clear();
    // Without this, b.ctf left by the first case would satisfy the check in the second. The
    // failure set for the picture is kept apart from the files and stays.
    host.disk.files.clear();
    BatchPass pass(run, host, report, c.keepGoing);
    const BatchResult result = pass.Run(Paths({u"a", u"b", u"c"}));
    EXPECT_EQ(result.ending, c.ending);
    EXPECT_EQ(result.converted, c.converted);
    EXPECT_EQ(result.failed, 1);
    EXPECT_EQ(report.lines, c.lines);
    EXPECT_TRUE(host.disk.files.contains(u"C:\\m\\b.ctf")) << "its text file stands";
    // c.ctf exists exactly when the pass went on beyond b, which confirms on the disk what the
    // lines say.
    EXPECT_EQ(host.disk.files.contains(u"C:\\m\\c.ctf"), c.keepGoing);
  }
}

TEST_F(BatchPassTest, AStopRequestEndsThePassAtTheProjectBeingConverted) {
  Add("a"), Add("b");
  // 5000 by 10 makes 50,000 cells, against the 2 of project a.
  library.projects["C:\\m\\b.cpr"].xCells = 5000;  // long enough to be stopped in
  library.projects["C:\\m\\b.cpr"].yCells = 10;
  host.tick = 20;  // every reading of the clock is a round of events later
  // The stop is raised once the report holds a line, that is after a has been told as converted,
  // so it falls within b and not before the pass has done anything.
  host.onEvents = [this] { host.stop = !report.lines.empty(); };
  // Going on past failures is set to show that a stop request ends the pass all the same.
  BatchPass pass(run, host, report, true);
  const BatchResult result = pass.Run(Paths({u"a", u"b"}));
  EXPECT_EQ(result.ending, BatchResult::Ending::Interrupted);
  EXPECT_EQ(result.converted, 1);
  EXPECT_EQ(report.lines,
            (std::vector<std::string>{"converted C:\\m\\a.cpr -> C:\\m\\a.ctf", "interrupted C:\\m\\b.cpr"}));
  // Project a has left the list, and b, interrupted, is still in it.
  EXPECT_EQ(pass.Left().size(), 1u) << "the project stopped in stays";
}

TEST(CountLine, SaysWhatWasUpToDateAndFailedWhenAsked) {
  // An absent count leaves its part out of the line, whereas a count of zero is written, as the
  // last case shows with "0 up to date, 0 failed".
  EXPECT_EQ(CountLine(3, std::nullopt, std::nullopt), u"3 file(s) converted");
  EXPECT_EQ(CountLine(27, 2, std::nullopt), u"27 file(s) converted, 2 up to date");
  EXPECT_EQ(CountLine(27, std::nullopt, 1), u"27 file(s) converted, 1 failed");
  EXPECT_EQ(CountLine(0, 0, 0), u"0 file(s) converted, 0 up to date, 0 failed");
}

}  // namespace
