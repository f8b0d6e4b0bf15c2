// The project file reader on good files (through the library's answers) and
// on a table of malformed ones.
#include "standin/project_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "standin/standin_library.h"
#include "tests/support/test_files.h"

namespace {

using standin::ReadProjectFile;
using standin::StandinLibrary;

constexpr std::string_view kMinimal = "[Project]\nMode=2\nXCells=1\nYCells=1\n";

struct MalformedCase {
  const char* name;
  std::string text;
  const char* cause;  // part of the error message
};

TEST(ProjectReader, RefusesMalformedFiles) {
  const std::string p(kMinimal);
  const MalformedCase cases[] = {
      {"empty file", "", "no [Project] section"},
      {"only comments", "; nothing\n# here\n", "no [Project] section"},
      {"key before any section", "Mode=2\n[Project]\n", "outside any section"},
      {"first section not Project", "[Header]\nMag=1\n[Project]\n", "first section must be [Project]"},
      {"unknown section", p + "[Extra]\n", "unknown section [Extra]"},
      {"section name is case-sensitive", p + "[header]\n", "unknown section [header]"},
      {"phase number 0", p + "[Phase0]\n", "unknown section [Phase0]"},
      {"phase number with a leading zero", p + "[Phase01]\n", "unknown section [Phase01]"},
      {"phase number beyond int32", p + "[Phase2147483648]\n", "unknown section"},
      {"section twice", p + "[Header]\n[Header]\n", "section [Header] given twice"},
      {"Project twice", p + "[Project]\n", "section [Project] given twice"},
      {"malformed section line", p + "[Header\n", "malformed section line"},
      {"section line with a trailing space", p + "[Header] \n", "malformed section line"},
      {"key twice", "[Project]\nMode=2\nMode=2\n", "key Mode given twice"},
      {"unknown key in Project", p + "Modes=1\n", "unknown key Modes"},
      {"key is case-sensitive", "[Project]\nmode=2\n", "unknown key mode"},
      {"line without =", "[Project]\nMode\n", "expected Key=Value"},
      {"int32 overflow", "[Project]\nXCells=2147483648\n", "XCells: not a 32-bit integer"},
      {"plus sign", "[Project]\nMode=+2\n", "Mode: not a 32-bit integer"},
      {"space before a value", "[Project]\nMode= 2\n", "Mode: not a 32-bit integer"},
      {"space after a value", "[Project]\nMode=2 \n", "Mode: not a 32-bit integer"},
      {"empty integer", "[Project]\nPhaseCount=\n", "PhaseCount: not a 32-bit integer"},
      {"int64 overflow", p + "[Header]\nMag=9223372036854775808\n", "Mag: not a valid 64-bit integer"},
      {"float64 overflow", p + "[Header]\nXStep=1e309\n", "XStep: not a valid float64"},
      {"float64 underflow", p + "[Header]\nKV=1e-400\n", "KV: not a valid float64"},
      {"decimal comma", p + "[Header]\nYStep=0,5\n", "YStep: not a valid float64"},
      {"unknown key in Header", p + "[Header]\nAuthors=x\n", "unknown key Authors"},
      {"NUL in a text", p + std::string("[Header]\nAuthor=a\0b\n", 19), "Author: NUL byte"},
      {"float32 overflow", p + "[Phase1]\nA=1e39\n", "A: not a valid float32"},
      {"float32 underflow", p + "[Phase1]\nGamma=1e-50\n", "Gamma: not a valid float32"},
      {"int32 in a phase", p + "[Phase1]\nCode1=1.5\n", "Code1: not a valid 32-bit integer"},
      {"unknown key in a phase", p + "[Phase1]\nD=1\n", "unknown key D"},
      {"eight point values", p + "[Points]\n1 8 0 0.5 0.25 1.0 0.42 120\n", "nine values"},
      {"ten point values", p + "[Points]\n1 8 0 0.5 0.25 1.0 0.42 120 150 1\n", "more than nine"},
      {"blank-looking point line", p + "[Points]\n \n", "nine values"},
      {"point phase not an integer", p + "[Points]\n1.0 8 0 0 0 0 0 1 1\n", "value 1: not a 32-bit"},
      {"point Euler not a number", p + "[Points]\n1 8 0 x 0 0 0 1 1\n", "value 4: not a valid float64"},
      {"point MAD out of range", p + "[Points]\n1 8 0 0 0 0 1e999 1 1\n", "value 7"},
      {"point BS beyond int32", p + "[Points]\n1 8 0 0 0 0 0 1 4294967296\n", "value 9"},
      {"unknown key in Points", p + "[Points]\nFiles=a.bin\n", "unknown key Files"},
      {"points file in a folder", p + "[Points]\nFile=sub/a.bin\n", "plain file name"},
      {"points file with a backslash", p + "[Points]\nFile=sub\\a.bin\n", "plain file name"},
      {"points file with a drive", p + "[Points]\nFile=C:a.bin\n", "plain file name"},
      {"empty points file name", p + "[Points]\nFile=\n", "plain file name"},
      {"points file after point lines", p + "[Points]\n1 8 0 0 0 0 0 1 1\nFile=a.bin\n", "together with point lines"},
      {"point lines after the points file", p + "[Points]\nFile=a.bin\n1 8 0 0 0 0 0 1 1\n", "point line after File"},
      {"missing points file", p + "[Points]\nFile=absent.bin\n", "cannot open the points file"},
      {"busy flag in a folder", "[Project]\nBusyWhile=sub/busy.flag\n", "BusyWhile must be a plain file name"},
      {"empty busy flag", "[Project]\nBusyWhile=\n", "BusyWhile must be a plain file name"},
      {"busy flag twice", "[Project]\nBusyWhile=a\nBusyWhile=b\n", "key BusyWhile given twice"},
      {"endless numeric line", "[Project]\nMode=" + std::string(100000, '1') + "\n", "Mode: not a 32-bit integer"},
  };
  std::string folder = TestFolder();
  for (const auto& c : cases) {
    std::string path = WriteTestFile(folder + "bad.cpr", c.text);
    auto result = ReadProjectFile(path);
    EXPECT_EQ(result.project, nullptr) << c.name;
    EXPECT_NE(result.error.find(path), std::string::npos) << c.name << ": " << result.error;
    EXPECT_NE(result.error.find(c.cause), std::string::npos) << c.name << ": " << result.error;
  }
}

TEST(ProjectReader, NamesTheLineOfTheFault) {
  std::string path = WriteTestFile(TestFolder() + "p.cpr", "[Project]\r\nMode=2\r\n\r\nXCells=x\r\n");
  auto result = ReadProjectFile(path);
  EXPECT_EQ(result.error, path + ": line 4: XCells: not a 32-bit integer");
}

TEST(ProjectReader, MissingFileIsAnError) {
  auto result = ReadProjectFile(TestFolder() + "absent.cpr");
  EXPECT_EQ(result.project, nullptr);
  EXPECT_NE(result.error.find("cannot open the project file"), std::string::npos);
}

class ReadProject : public ::testing::Test {
 protected:
  void SetUp() override { library_.Register(); }
  std::int32_t Open(std::string_view text) {
    std::string path = WriteTestFile(TestFolder() + "p.cpr", text);
    std::int32_t handle = library_.Open(path.c_str());
    EXPECT_GT(handle, 0) << library_.lastOpenError();
    return handle;
  }
  StandinLibrary library_;
};

TEST_F(ReadProject, AnswersTheExampleProject) {
  auto h = Open(kExampleProject);
  EXPECT_EQ(library_.ProjectMode(h), 2);
  EXPECT_EQ(library_.XCells(h), 3);
  EXPECT_EQ(library_.YCells(h), 2);
  EXPECT_EQ(library_.PhaseCount(h), 1);

  HeadRecord head{};
  EXPECT_EQ(library_.FillHead(&head, h), 1);
  EXPECT_STREQ(head.Author, "Sample author");
  EXPECT_EQ(head.Mag, 1500);
  EXPECT_EQ(head.Coverage, 100.0);
  EXPECT_EQ(head.XStep, 0.5);
  EXPECT_EQ(head.YStep, 0.25);
  EXPECT_EQ(head.KV, 20.0);
  EXPECT_EQ(head.TiltAngle, 70.0);

  CrySetRecord phase{};
  EXPECT_EQ(library_.FillCrySet(&phase, h, 1), 1);
  EXPECT_STREQ(phase.ShortText, "Iron bcc");
  EXPECT_STREQ(phase.LongText, "Ferrite");
  EXPECT_EQ(phase.A, 2.87f);
  EXPECT_EQ(phase.Gamma, 90.0f);
  EXPECT_EQ(phase.Code1, 11);
  EXPECT_EQ(phase.Code2, 229);

  EXPECT_EQ(library_.PhaseId(h, 0), 1);
  EXPECT_EQ(library_.Mad(h, 1), 0.43);
  EXPECT_EQ(library_.Euler2(h, 2), 0.30);
  EXPECT_EQ(library_.PhaseId(h, 3), 0);
  EXPECT_EQ(library_.ErrorCode(h, 3), 3);
  EXPECT_EQ(library_.BandContrast(h, 3), 20);
  EXPECT_EQ(library_.Euler1(h, 5), 2.1);
  EXPECT_EQ(library_.BandSlope(h, 5), 161);
  EXPECT_EQ(library_.NumberOfBands(h, 5), 9);
}

TEST_F(ReadProject, AcceptsCrLfCommentsBlankLinesAndTabs) {
  auto h = Open(
      "# comment before the first section\r\n\r\n[Project]\r\nMode=3\r\n; comment\r\n"
      "XCells=2\r\nYCells=1\r\n[Points]\r\n\t1\t2  3 0x1p-1 -0 nan inf 4 5 \r\n-7 300 0 0 0 0 0 -1 256");
  EXPECT_EQ(library_.ProjectMode(h), 3);
  EXPECT_EQ(library_.NumberOfBands(h, 0), 2);
  EXPECT_EQ(library_.Euler1(h, 0), 0.5);
  EXPECT_TRUE(std::signbit(library_.Euler2(h, 0)));
  EXPECT_TRUE(std::isnan(library_.Euler3(h, 0)));
  EXPECT_TRUE(std::isinf(library_.Mad(h, 0)));
  EXPECT_EQ(library_.BandSlope(h, 0), 5);
  // Integer answers are the stored 32-bit values, whatever their size.
  EXPECT_EQ(library_.PhaseId(h, 1), -7);
  EXPECT_EQ(library_.NumberOfBands(h, 1), 300);
  EXPECT_EQ(library_.BandContrast(h, 1), -1);
  EXPECT_EQ(library_.BandSlope(h, 1), 256);
}

TEST_F(ReadProject, MissingProjectKeysAnswerZero) {
  auto h = Open("[Project]\n[Phase2]\n[Phase5]\n");
  EXPECT_EQ(library_.ProjectMode(h), 0);
  EXPECT_EQ(library_.XCells(h), 0);
  EXPECT_EQ(library_.YCells(h), 0);
  EXPECT_EQ(library_.PhaseCount(h), 2);  // without PhaseCount: the number of phase sections
}

// The line tests use to make the stand-in DLL crash: read like any key,
// checked as strictly, and only the point it names faults.
TEST_F(ReadProject, FaultAtPointNamesOnePoint) {
  auto h = Open("[Project]\nMode=2\nXCells=3\nYCells=1\nFaultAtPoint=1\n");
  EXPECT_FALSE(library_.FaultsAt(h, 0));
  EXPECT_TRUE(library_.FaultsAt(h, 1));
  EXPECT_FALSE(library_.FaultsAt(h, 2));
  EXPECT_FALSE(library_.FaultsAt(Open(kMinimal), 0)) << "without the line, no point faults";

  const std::string path = WriteTestFile(TestFolder() + "bad.cpr", "[Project]\nFaultAtPoint=one\n");
  EXPECT_NE(ReadProjectFile(path).error.find("FaultAtPoint: not a 32-bit integer"), std::string::npos);
}

// The line tests use to keep the stand-in DLL busy: a file beside the
// project, named relative to the project's own folder.
TEST_F(ReadProject, BusyWhileNamesAFileBesideTheProject) {
  const std::string folder = TestFolder();
  EXPECT_EQ(library_.BusyWhile(Open("[Project]\nMode=2\nBusyWhile=busy.flag\n")), folder + "busy.flag");
  EXPECT_EQ(library_.BusyWhile(Open(kMinimal)), "") << "without the line, PrjOpen never waits";
}

TEST_F(ReadProject, PhaseCountKeyWinsOverTheSections) {
  auto h = Open("[Project]\nPhaseCount=-3\n[Phase1]\n");
  EXPECT_EQ(library_.PhaseCount(h), -3);
}

TEST_F(ReadProject, HeaderWritesOnlyThePresentKeys) {
  auto h = Open("[Project]\n[Header]\nMag=-7\nTiltAxis=0x1p-1074\n");
  HeadRecord head;
  std::memset(&head, 0xAB, sizeof head);
  library_.FillHead(&head, h);
  HeadRecord expected;
  std::memset(&expected, 0xAB, sizeof expected);
  expected.Mag = -7;
  expected.TiltAxis = 0x1p-1074;
  EXPECT_EQ(std::memcmp(&head, &expected, sizeof head), 0);
}

TEST_F(ReadProject, TextsAreKeptToTheirFieldWithANulWhenShorter) {
  // Author: 256 bytes; ShortText: 21; LongText: 81. A byte above 0x7F is kept as it is.
  for (std::size_t length : {0u, 20u, 21u, 25u, 80u, 81u, 255u, 256u, 5000u}) {
    std::string text(length, '\xE9');
    auto h =
        Open("[Project]\n[Header]\nAuthor=" + text + "\n[Phase1]\nShortText=" + text + "\nLongText=" + text + "\r\n");
    HeadRecord head;
    std::memset(&head, 'x', sizeof head);
    library_.FillHead(&head, h);
    CrySetRecord phase;
    std::memset(&phase, 'x', sizeof phase);
    library_.FillCrySet(&phase, h, 1);
    auto check = [&](const char* field, std::size_t width, const char* after, const char* what) {
      std::size_t kept = std::min(length, width);
      EXPECT_EQ(std::string(field, kept), text.substr(0, kept)) << what << " " << length;
      if (kept < width) {
        EXPECT_EQ(field[kept], '\0') << what << " " << length;
        if (kept + 1 < width) {
          EXPECT_EQ(field[kept + 1], 'x') << what << " " << length;
        }
      }
      if (after != nullptr) {
        EXPECT_EQ(*after, 'x') << what << " " << length;  // nothing written past the field
      }
    };
    check(head.Author, 256, reinterpret_cast<const char*>(head.reserved1), "Author");
    check(phase.ShortText, 21, nullptr, "ShortText");  // LongText follows at once
    check(phase.LongText, 81, reinterpret_cast<const char*>(phase.reserved1), "LongText");
  }
}

}  // namespace
