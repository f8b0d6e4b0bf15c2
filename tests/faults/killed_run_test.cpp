// A console converter killed in the middle of a large map (End task, a
// scheduled task's time limit): the output's name keeps what it held (or
// stays absent), the killed run's file vanishes with its handles, what a run
// that could not even close its handles leaves (a power cut) goes with the
// next conversion, and --update converts the project again. A project saved
// while it converts is converted again by --update too.
#include <windows.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "tests/faults/cli_child.h"
#include "tests/faults/fault_files.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/utf8_text.h"
#include "tests/support/window_fixture.h"
#include "tools/make_project/project_output.h"

namespace {

namespace fs = std::filesystem;

// A map of 490000 points: its conversion takes about half a second under
// Wine (x86_64), long enough to be caught in the middle, short enough to be
// converted again.
constexpr std::int32_t kSide = 700;

class KilledRunTest : public ::testing::Test {
 protected:
  // The map is made once for the suite (its making is slow under the
  // emulator), each test copies it into a folder of its own.
  static void SetUpTestSuite() {
    maps_ = std::make_unique<TemporaryFolder>("big-map");
    ProjectSettings settings;
    settings.path = Map().string();
    settings.cols = settings.rows = kSide;
    settings.binary = true;
    ASSERT_EQ(WriteProject(settings), "");
  }
  static void TearDownTestSuite() { maps_.reset(); }
  static fs::path Map() { return maps_->Path() / "big.cpr"; }

  KilledRunTest() {
    fs::copy_file(Map(), project);
    fs::copy_file(fs::path(Map()).replace_extension(".bin"), fs::path(project).replace_extension(".bin"));
  }

  // Starts the converter on the project and waits (bounded) until it has
  // written part of the output: in the output's file, or (as a converter
  // that wrote the output in place did) in the output itself.
  void StartAndWaitForBytes(const std::vector<std::wstring>& arguments) {
    const auto sizeOfOutput = [this] {
      std::error_code error;
      const std::uintmax_t size = fs::file_size(output, error);
      return error ? 0 : size;
    };
    const std::uintmax_t before = sizeOfOutput();
    const auto written = [&] { return BytesWrittenTo(output) > 0 || sizeOfOutput() > before; };
    cli.Start(arguments);
    for (int i = 0; i < 12000 && cli.Running() && !written(); ++i) Sleep(5);
    ASSERT_TRUE(cli.Running()) << "the conversion ended before it could be caught in the middle";
    ASSERT_TRUE(written());
  }

  static inline std::unique_ptr<TemporaryFolder> maps_;
  ProjectFolder folder;
  const std::wstring project = (folder.Path() / L"big.cpr").wstring();
  const fs::path output = OutputOf(project);
  CliChild cli;
};

TEST_F(KilledRunTest, LeavesTheOutputAsItWasAndUpdateConvertsItAgain) {
  const struct {
    const char* name;
    bool earlierOutput;
  } cases[] = {{"no output yet", false}, {"an output older than the project", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(output);
    if (c.earlierOutput) {
      WriteBytes(output, "an earlier result");
      fs::last_write_time(output, fs::last_write_time(project) - std::chrono::hours(1));
    }
    StartAndWaitForBytes({project});
    const ChildResult killed = cli.Kill();
    ASSERT_EQ(killed.exitCode, CliChild::kKilledExitCode) << "killed before it ended";
    if (c.earlierOutput) {
      EXPECT_EQ(ReadBytes(output), "an earlier result");
    } else {
      EXPECT_FALSE(fs::exists(output));
    }
    EXPECT_EQ(TemporaryOf(output), fs::path()) << "the killed run's file went with its handles";

    // What a power cut leaves: a file of the output that nobody holds.
    const fs::path leftover = output.wstring() + L".0badc0de.tmp";
    WriteBytes(leftover, std::string(100000, 'x'));
    const ChildResult again = cli.Run({L"--update", project});
    EXPECT_EQ(again.exitCode, 0u) << again.err;
    EXPECT_EQ(again.out, "Wrote " + Utf8(output.wstring()) + "\r\n1 file(s) converted, 0 up to date\r\n");
    EXPECT_TRUE(IsCompleteOutput(output, static_cast<long long>(kSide) * kSide));
    EXPECT_FALSE(fs::exists(leftover)) << "the next conversion removes what a run left";
  }
}

// The output is stamped with the time just before the project was opened:
// a project saved while it converts is newer, and --update takes it again.
TEST_F(KilledRunTest, AProjectSavedDuringItsConversionIsConvertedAgainByUpdate) {
  StartAndWaitForBytes({project});
  const std::string text = ReadBytes(project);
  WriteBytes(project, text);  // saved again, unchanged
  ASSERT_FALSE(fs::exists(output)) << "saved before the output was in place";
  const ChildResult first = cli.Finish();
  EXPECT_EQ(first.exitCode, 0u) << first.err;
  EXPECT_TRUE(IsCompleteOutput(output, static_cast<long long>(kSide) * kSide));

  const ChildResult update = cli.Run({L"--update", project});
  EXPECT_EQ(update.out, "Wrote " + Utf8(output.wstring()) + "\r\n1 file(s) converted, 0 up to date\r\n");
  const ChildResult again = cli.Run({L"--update", project});
  EXPECT_EQ(again.out, "up to date: " + Utf8(project) + "\r\n0 file(s) converted, 1 up to date\r\n");
}

}  // namespace
