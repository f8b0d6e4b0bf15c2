// The writer against a fake core library: the lines each kind of project
// gives, the edge values of the point columns, the text fields, and the
// project always being closed.
#include "conversion/channel_text_writer.h"

#include <gtest/gtest.h>

#include <numbers>
#include <optional>

#include "conversion/progress.h"
#include "conversion/project_error.h"
#include "fake_code_page.h"
#include "fake_core_library.h"
#include "memory_output.h"

namespace {

// Counts each call before comparing it, so a stop value of n refuses the nth call, after n - 1
// points or phase lines were allowed. The counters start at 0 and are compared from 1 on, so the
// default -1 lets everything through. Assigning a fresh RecordingProgress resets the counts and
// the stop settings together.
struct RecordingProgress final : ConversionProgress {
  std::vector<std::int64_t> totals;
  int steps = 0;
  int stopAtStep = -1;  // StepPoint answers false at this step
  int phaseSteps = 0;
  int stopAtPhaseStep = -1;  // StepPhase answers false at this step
  bool failOnBegin = false;
  bool StepPhase() override { return ++phaseSteps != stopAtPhaseStep; }
  // The total is recorded before the throw, so a refused total still appears in totals.
  void BeginPoints(std::int64_t total) override {
    totals.push_back(total);
    if (failOnBegin) throw std::runtime_error("refused");
  }
  bool StepPoint() override { return ++steps != stopAtStep; }
};

// Splits at each CR LF and drops the separators: "a\r\nb\r\n" gives "a" and "b", with start ending
// at 6, the size of the text. Text after the last CR LF is not returned but fails the expectation
// below. Empty text gives no lines and passes.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  EXPECT_EQ(start, text.size()) << "every line ends with CR LF";
  return lines;
}

// Each test describes a project in the fake library, calls Convert, and checks the text, the
// outcome and what the fakes recorded. The members live for the whole test, so a second Convert
// adds to the same closed list and step count unless the test resets them.
class WriterTest : public ::testing::Test {
 protected:
  // Looking the project up also creates it, so a test that never calls this leaves the library
  // without that path.
  FakeProject& Project() { return library.projects["C:\\maps\\p.cpr"]; }

  // Returns the bytes written. When the conversion throws, the text so far is still flushed into
  // written before the exception goes on, so a test can check how far the file got; outcome then
  // keeps its earlier value.
  std::string Convert(std::u16string_view path = u"C:\\maps\\p.cpr") {
    MemorySink sink;
    TextOutput output(sink);
    try {
      outcome = ConvertProject(path, output, progress, library, codePage, buffers);
    } catch (...) {
      output.Flush();
      written = sink.bytes;
      throw;
    }
    output.Flush();
    written = sink.bytes;
    return sink.bytes;
  }

  FakeCoreLibrary library;
  FakeCodePage codePage;
  // Shared by successive conversions of a test, which lets the tests notice data left over from an
  // earlier project or phase.
  RunBuffers buffers;
  RecordingProgress progress;
  std::optional<ConvertOutcome> outcome;
  std::string written;
};

// Modes 0 and 1 stop after three lines, 2 to 4 give a JobMode line, and other values, negative
// ones included, go straight on to XCells.
TEST_F(WriterTest, ProjectModeGivesJobModeLineOrStopsTheRun) {
  struct Case {
    std::int32_t mode;
    ConvertResult result;
    const char* fourthLine;  // nullptr: the file ends after the Author line
  };
  const Case cases[] = {
      {0, ConvertResult::StopRun, nullptr},           {1, ConvertResult::StopRun, nullptr},
      {2, ConvertResult::Converted, "JobMode\tGrid"}, {3, ConvertResult::Converted, "JobMode\t????"},
      {4, ConvertResult::Converted, "JobMode\t????"}, {5, ConvertResult::Converted, "XCells\t0"},
      {-1, ConvertResult::Converted, "XCells\t0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // One library serves all the cases; without this the count of closed projects below would
    // include the earlier ones.
    library.closed.clear();
    Project() = FakeProject{.mode = c.mode};
    Project().fillHead = [](HeadRecord& head) { SetField(head.Author, "Ann"); };
    const std::vector<std::string> lines = Lines(Convert());
    EXPECT_EQ(outcome->result, c.result);
    EXPECT_EQ(outcome->projectMode, c.mode);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Channel Text File");
    EXPECT_EQ(lines[1], "Prj\tC:\\maps\\p.cpr");
    EXPECT_EQ(lines[2], "Author\tAnn");
    if (c.fourthLine) {
      ASSERT_GE(lines.size(), 4u);
      EXPECT_EQ(lines[3], c.fourthLine);
      EXPECT_EQ(lines.back(), "Phase\tX\tY\tBands\tError\tEuler1\tEuler2\tEuler3\tMAD\tBC\tBS");
    } else {
      EXPECT_EQ(lines.size(), 3u);
    }
    EXPECT_EQ(library.closed.size(), 1u) << "the project is closed however the conversion ends";
    EXPECT_EQ(library.OpenCount(), 0);
  }
}

// The announced total is the plain product of the sizes, even where no point can be read: -2 x -3
// announces 6 and writes none.
TEST_F(WriterTest, GridSizesGiveTotalAndPointLines) {
  struct Case {
    std::int32_t xCells, yCells;
    std::int64_t total;
    std::size_t pointLines;
  };
  const Case cases[] = {
      {2, 3, 6, 6},
      {0, 3, 0, 0},
      {3, 0, 0, 0},
      {-2, -3, 6, 0},
      {-2, 3, -6, 0},
      {3, -2, -6, 0},
      // No 32-bit overflow; stopped after 6 points, which are not written: a
      // block of points is written once it is full, and an interrupted file
      // is abandoned anyway.
      {65536, 65536, std::int64_t{1} << 32, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.xCells << " x " << c.yCells);
    Project() = FakeProject{.xCells = c.xCells, .yCells = c.yCells};
    progress = RecordingProgress{};
    // The 2 x 3 grid takes only six steps, so it finishes before the seventh is refused.
    progress.stopAtStep = 7;  // keeps the huge grid short
    const std::vector<std::string> lines = Lines(Convert());
    ASSERT_EQ(progress.totals.size(), 1u);
    EXPECT_EQ(progress.totals[0], c.total);
    const auto column =
        std::find(lines.begin(), lines.end(), "Phase\tX\tY\tBands\tError\tEuler1\tEuler2\tEuler3\tMAD\tBC\tBS");
    ASSERT_NE(column, lines.end());
    EXPECT_EQ(static_cast<std::size_t>(lines.end() - column - 1), c.pointLines);
    EXPECT_EQ(lines[3 + 1], "XCells\t" + std::to_string(c.xCells));
    EXPECT_EQ(lines[3 + 2], "YCells\t" + std::to_string(c.yCells));
  }
}

TEST_F(WriterTest, PointColumnsTakeTheirFormsAndLowBytes) {
  Project() = FakeProject{.xCells = 4, .yCells = 3};
  Project().fillHead = [](HeadRecord& head) {
    head.XStep = 0.5;
    head.YStep = 0.25;
  };
  // Points are stored row by row: with 4 cells a row, row 2, column 3 is index 2 * 4 + 3 = 11.
  Project().points.resize(12);
  // Row 2, column 3.
  Project().points[11] = FakePoint{.phase = -3,
                                   .bands = 300,
                                   .error = 259,
                                   .euler1 = std::numbers::pi / 2,
                                   .euler2 = 1.0,
                                   .euler3 = -0.5,
                                   .mad = 0.5,
                                   .bc = 511,
                                   .bs = -1};
  const std::vector<std::string> lines = Lines(Convert());
  // X is 3 * 0.5 and Y is 2 * 0.25. The counts keep their low byte: 300 - 256 = 44, 259 - 256 = 3,
  // 511 and -1 both give 255. Angles go in as radians and come out in degrees, 90.000 and 57.296
  // with three decimals, the negative one with four. The line ends with a tab.
  ASSERT_EQ(lines.back(), "-3\t1.5000\t0.5000\t44\t3\t90.000\t57.296\t-28.6480\t0.5000\t255\t255\t");
  // Row 0, column 0: the origin, and a point the library answers with zeros.
  Project().points.clear();
  // Both conversions give the same number of lines and the last 12 are the points, so size - 12 is
  // the first point.
  EXPECT_EQ(Lines(Convert())[lines.size() - 12], "0\t0.0000\t0.0000\t0\t0\t0.0000\t0.0000\t0.0000\t0.0000\t0\t0\t");
  // progress is not reset between the two conversions: 12 steps each.
  EXPECT_EQ(progress.steps, 24);
}

TEST_F(WriterTest, PhaseLinesEachStartFromAZeroedRecord) {
  Project().fillHead = [](HeadRecord& head) { SetField(head.Author, "Ann"); };
  Project().phases = {
      [](CrySetRecord& r) {
        SetField(r.ShortText, "Iron bcc");
        SetField(r.LongText, "Ferrite");
        r.A = 3.6149f, r.B = 2.87f, r.C = 4.0f;
        r.Alpha = 90, r.Beta = 5, r.Gamma = 120;
        r.Code1 = 11, r.Code2 = -229;
      },
      // The library fills only the short text: nothing of phase 1 shows.
      [](CrySetRecord& r) { std::memcpy(r.ShortText, "Nickel", 6); },
  };
  const std::vector<std::string> lines = Lines(Convert());
  const auto phases = std::find(lines.begin(), lines.end(), "Phases\t2");
  ASSERT_NE(phases, lines.end());
  // Lengths are rounded to two decimals and angles padded to two characters, so 5 becomes " 5"
  // while 120 keeps its three digits.
  EXPECT_EQ(phases[1], "3.61;2.87;4.00\t90; 5;120\tIron bcc\t11\t-229\t????\t????\tFerrite");
  // Six bytes were copied without a NUL, so a record still holding "Iron bcc" would give
  // "Nickelcc" here.
  EXPECT_EQ(phases[2], "0.00;0.00;0.00\t 0; 0; 0\tNickel\t0\t0\t????\t????\t");

  // Nor does a header field of the project converted before ("Bon").
  Project().fillHead = [](HeadRecord& head) { std::memcpy(head.Author, "Bo", 2); };
  EXPECT_EQ(Lines(Convert())[2], "Author\tBo");

  Project().phases.clear();
  const std::vector<std::string> none = Lines(Convert());
  const auto zero = std::find(none.begin(), none.end(), "Phases\t0");
  ASSERT_NE(zero, none.end());
  EXPECT_EQ(zero[1], "Phase\tX\tY\tBands\tError\tEuler1\tEuler2\tEuler3\tMAD\tBC\tBS");
}

TEST_F(WriterTest, TextFieldsEndAtNulOrAtTheirSize) {
  const std::string author256(256, 'a');
  const std::string short21 = "ABCDEFGHIJKLMNOPQRSTU";  // 21 bytes, no NUL; LongText follows in the record
  const std::string long81(81, 'L');
  // The callbacks capture the strings by reference and run only during Convert, so the strings
  // must outlive every conversion that uses them.
  Project().fillHead = [&](HeadRecord& head) {
    std::memcpy(head.Author, author256.data(), 256);
    head.Device = 0;  // the byte after Author, in case the field were overrun
  };
  Project().phases = {[&](CrySetRecord& r) {
    std::memcpy(r.ShortText, short21.data(), 21);
    std::memcpy(r.LongText, long81.data(), 81);
    r.reserved1[0] = 'X';
  }};
  std::vector<std::string> lines = Lines(Convert());
  EXPECT_EQ(lines[2], "Author\t" + author256);
  const auto phases = std::find(lines.begin(), lines.end(), "Phases\t1");
  ASSERT_NE(phases, lines.end());
  // Reading ShortText past its 21 bytes would bring in the L's of LongText.
  EXPECT_EQ(phases[1], "0.00;0.00;0.00\t 0; 0; 0\t" + short21 + "\t0\t0\t????\t????\t" + long81);

  Project().fillHead = [](HeadRecord& head) { head.Author[0] = '\0'; };
  EXPECT_EQ(Lines(Convert())[2], "Author\t");

  // Latin-1 author text comes back as the same bytes.
  Project().fillHead = [](HeadRecord& head) { SetField(head.Author, "J\xE9r\xF4me"); };
  EXPECT_EQ(Lines(Convert())[2], "Author\tJ\xE9r\xF4me");
}

// U+FF0E is a full-width full stop that best fit turns into a plain dot, which would name the
// different project registered here.
TEST_F(WriterTest, PathWithoutExactAnsiFormIsNotOpenedByItsLookAlike) {
  library.projects["C:\\maps\\p.cpr"];  // what best fit would have opened
  EXPECT_THROW(
      {
        try {
          Convert(u"C:\\maps\\p\uFF0Ecpr");
        } catch (const ProjectError& e) {
          EXPECT_EQ(e.project(), u"C:\\maps\\p\uFF0Ecpr");
          // The literal is split because a hex escape takes every hex digit that follows, and the
          // c of "cpr" is one.
          EXPECT_NE(std::string(e.what()).find("C:\\maps\\p\xEF\xBC\x8E"
                                               "cpr"),
                    std::string::npos)
              << e.what();
          // Thrown again so that EXPECT_THROW sees it after the details are checked.
          throw;
        }
      },
      ProjectError);
  EXPECT_TRUE(library.opened.empty());
  // The label keeps the best-fit text.
  EXPECT_EQ(Lines(written)[1], "Prj\tC:\\maps\\p.cpr");
}

TEST_F(WriterTest, ProjectTheLibraryCannotOpenIsAnError) {
  try {
    Convert(u"C:\\maps\\missing.cpr");
    FAIL() << "no error";
  } catch (const ProjectError& e) {
    EXPECT_NE(std::string(e.what()).find("\"C:\\maps\\missing.cpr\""), std::string::npos) << e.what();
  }
  // The attempt to open is recorded although it failed, whereas closed must stay empty.
  EXPECT_EQ(library.opened, std::vector<std::string>{"C:\\maps\\missing.cpr"});
  EXPECT_TRUE(library.closed.empty()) << "nothing was opened";
  EXPECT_TRUE(progress.totals.empty());
}

// The closed list is not cleared here, so its size must grow by one with each of the three
// conversions.
TEST_F(WriterTest, ProjectIsClosedWhenTheConversionFailsOrIsInterrupted) {
  Project() = FakeProject{.xCells = 3, .yCells = 2};
  Project().fillHead = [](HeadRecord& head) { head.XStep = 1; };
  progress.failOnBegin = true;
  EXPECT_THROW(Convert(), std::runtime_error);
  EXPECT_EQ(library.closed.size(), 1u);
  // The total is announced before the column heading is written, so a refusal leaves the phase
  // count as the last line.
  EXPECT_EQ(Lines(written).back(), "Phases\t0") << "nothing after the refused total";

  // Also clears failOnBegin, which would otherwise refuse this conversion too.
  progress = RecordingProgress{};
  progress.stopAtStep = 3;
  const std::vector<std::string> lines = Lines(Convert());
  EXPECT_EQ(outcome->result, ConvertResult::Interrupted);
  EXPECT_EQ(library.closed.size(), 2u);
  // Two points read, the third not started; their block never filled, so
  // nothing of them was written (the run abandons the file).
  EXPECT_EQ(lines.back(), "Phase\tX\tY\tBands\tError\tEuler1\tEuler2\tEuler3\tMAD\tBC\tBS");

  // Stopped in the phase lines: each is preceded by a step.
  progress = RecordingProgress{};
  progress.stopAtPhaseStep = 3;
  // Only the count is huge; the refused third step keeps the loop from running through it.
  Project().phaseCount = 2147483647;
  const std::vector<std::string> phases = Lines(Convert());
  EXPECT_EQ(outcome->result, ConvertResult::Interrupted);
  EXPECT_EQ(library.closed.size(), 3u);
  // Unlike the points, the finished phase lines do reach the output, so the count is third from
  // the end.
  EXPECT_EQ(phases[phases.size() - 3], "Phases\t2147483647") << "two phase lines, the third not started";
  // The points were never begun, as the stop came in the phase lines.
  EXPECT_TRUE(progress.totals.empty());
}

}  // namespace
