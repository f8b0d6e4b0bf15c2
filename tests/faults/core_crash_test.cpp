// The core library crashing in the middle of a project (the stand-in's
// FaultAtPoint line: an access violation inside hklcore5.dll), through the
// console converter and through the window: the crash is reported naming
// the project and the exception code, the program ends with exit code 1
// without converting anything more, the project's earlier output keeps its
// bytes and no incomplete file is left.
#include <windows.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "standin/project_text.h"
#include "tests/faults/cli_child.h"
#include "tests/faults/fault_files.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/utf8_text.h"
#include "tests/support/window_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr long long kCells = 3 * 2;
constexpr char kEarlierResult[] = "an earlier result";

// A 3 x 2 project whose library call for point 1 crashes.
std::string CrashingProject() {
  std::string text = ProjectText(2, 3, 2, "Crashes");
  text.insert(text.find("[Header]"), "FaultAtPoint=1\n");
  return text;
}

// a.cpr (good), b.cpr (crashes, with an earlier output), c.cpr (good).
struct CrashFolder {
  explicit CrashFolder(std::string_view purpose, TemporaryFolder::Naming naming = TemporaryFolder::Naming::kOwn)
      : temporary(purpose, naming) {
    WriteBytes(a, ProjectText(2, 3, 2, "Good"));
    WriteBytes(b, CrashingProject());
    WriteBytes(c, ProjectText(2, 3, 2, "Good"));
    WriteBytes(OutputOf(b), kEarlierResult);
  }
  void ExpectFilesAfterTheCrash() const {
    EXPECT_TRUE(IsCompleteOutput(OutputOf(a), kCells));
    EXPECT_EQ(ReadBytes(OutputOf(b)), kEarlierResult);
    EXPECT_EQ(TemporaryOf(OutputOf(b)), fs::path()) << "no incomplete file is left";
    EXPECT_FALSE(fs::exists(OutputOf(c))) << "nothing is converted after the crash";
  }

  const TemporaryFolder temporary;
  const fs::path& folder = temporary.Path();
  std::wstring a = (folder / L"a.cpr").wstring(), b = (folder / L"b.cpr").wstring(), c = (folder / L"c.cpr").wstring();
};

std::string CrashText(const std::wstring& project) {
  return "The conversion of the project \"" + Utf8(project) +
         "\" crashed: exception 0xC0000005 (access violation) in hklcore5.dll. The program ends, as the core library "
         "may no longer work.";
}

TEST(CoreCrashTest, TheConsoleConverterReportsItAndEnds) {
  const CrashFolder files("crash-cli");
  CliChild cli;
  const ChildResult r = cli.Run({files.a, files.b, files.c});

  EXPECT_EQ(r.exitCode, 1u);
  EXPECT_EQ(r.out, "Wrote " + Utf8(OutputOf(files.a).wstring()) + "\r\n1 file(s) converted\r\n");
  EXPECT_EQ(r.err, "vantorel-cli: error: " + CrashText(files.b) + "\r\n  project: " + Utf8(files.b) + "\r\n");
  files.ExpectFilesAfterTheCrash();
}

// With --keep-going too the crash ends the run (the library's state is
// unknown after it); the count line still follows and says what was done.
TEST(CoreCrashTest, KeepGoingStopsAtTheCrashAndStillCounts) {
  const CrashFolder files("crash-cli-k");
  CliChild cli;
  const ChildResult r = cli.Run({L"--keep-going", files.a, files.b, files.c});

  EXPECT_EQ(r.exitCode, 1u);
  EXPECT_EQ(r.out, "Wrote " + Utf8(OutputOf(files.a).wstring()) + "\r\n1 file(s) converted, 1 failed\r\n");
  EXPECT_EQ(r.err, "vantorel-cli: error: " + CrashText(files.b) + "\r\n  project: " + Utf8(files.b) +
                       "\r\nvantorel-cli: the 1 project(s) after it were not converted.\r\n");
  files.ExpectFilesAfterTheCrash();
}

// The window's error box, then the end of the program: checked in a child
// process (a death test), whose message box double writes to its stderr. The
// folder has a fixed name, as the child makes it again.
using CoreCrashWindowTest = WindowTest;

TEST_F(CoreCrashWindowTest, TheWindowShowsTheErrorBoxAndEnds) {
  const CrashFolder files("crash-window", TemporaryFolder::Naming::kFixed);
  dialogs.echoToStderr = true;
  form.AppendToQueue({files.a, files.b, files.c});
  // The simple patterns of the Windows death tests: "." for the parentheses.
  EXPECT_EXIT(Click(form.Button2), ::testing::ExitedWithCode(1),
              "message box, style 16: The conversion of the project .*b\\.cpr. crashed: exception 0xC0000005 "
              ".access violation. in hklcore5\\.dll\\. The program ends");
  files.ExpectFilesAfterTheCrash();
}

}  // namespace
