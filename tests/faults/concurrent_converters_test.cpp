// Two console converters over the same folder at the same time (two lab
// machines running the same scheduled task on a share, a script started
// twice): both end with exit code 0, every output is exactly the file of its
// project, and each names only the files it wrote itself.
#include <windows.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/faults/cli_child.h"
#include "tests/faults/fault_files.h"
#include "tests/support/utf8_text.h"
#include "tests/support/window_fixture.h"
#include "tools/make_project/project_output.h"

namespace {

namespace fs = std::filesystem;

constexpr int kProjects = 10;
// Maps large enough that the two runs overlap for a good while: each
// converter works for about half a second (the 32-bit build runs under an
// emulator, where a smaller map takes as long).
constexpr std::int32_t kSide = sizeof(void*) == 8 ? 250 : 100;

TEST(ConcurrentConvertersTest, TwoConvertersOnOneFolderAtOnce) {
  ProjectFolder folder;
  std::map<std::string, fs::path> outputs;  // by the name the converters print
  for (int i = 0; i < kProjects; ++i) {
    ProjectSettings settings;
    settings.path = (folder.Path() / ("map" + std::to_string(i) + ".cpr")).string();
    settings.cols = settings.rows = kSide;
    settings.seed = static_cast<std::uint64_t>(i + 1);
    settings.binary = i % 2 == 0;
    ASSERT_EQ(WriteProject(settings), "");
    const fs::path output = OutputOf(fs::path(settings.path).wstring());
    outputs[Utf8(output.wstring())] = output;
  }
  // Each output as one converter alone writes it.
  CliChild alone;
  ASSERT_EQ(alone.Run({folder.Path().wstring()}).exitCode, 0u);
  std::map<std::string, std::string> expected;
  for (const auto& [name, output] : outputs) expected[name] = ReadBytes(output);

  const struct {
    const char* name;
    std::vector<std::wstring> arguments;
  } cases[] = {{"every project", {folder.Path().wstring()}}, {"--update", {L"--update", folder.Path().wstring()}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& [name, output] : outputs) fs::remove(output);
    CliChild first, second;
    first.Start(c.arguments);
    second.Start(c.arguments);
    const ChildResult one = first.Finish(), two = second.Finish();

    std::set<std::string> written;
    for (const ChildResult* r : {&one, &two}) {
      EXPECT_EQ(r->exitCode, 0u) << r->err;
      EXPECT_EQ(r->err, "");
      const std::vector<std::string> wroteLines = LinesStartingWith(r->out, "Wrote ");
      const std::vector<std::string> upToDateLines = LinesStartingWith(r->out, "up to date: ");
      const std::set<std::string> wrote(wroteLines.begin(), wroteLines.end());
      const std::set<std::string> upToDate(upToDateLines.begin(), upToDateLines.end());
      // Each project once, as written or as up to date, and the count says so.
      EXPECT_EQ(wrote.size() + upToDate.size(), static_cast<std::size_t>(kProjects)) << r->out;
      const std::string count = std::to_string(wrote.size()) + " file(s) converted";
      EXPECT_NE(
          r->out.find(c.arguments.size() == 1 ? count + "\r\n"
                                              : count + ", " + std::to_string(upToDate.size()) + " up to date\r\n"),
          std::string::npos)
          << r->out;
      written.insert(wrote.begin(), wrote.end());
    }
    EXPECT_EQ(written.size(), outputs.size()) << "every project was converted by one of them";
    for (const auto& [name, output] : outputs) {
      EXPECT_TRUE(written.count(name)) << name;
      EXPECT_EQ(ReadBytes(output), expected[name]) << name;
    }
    ExpectNoTemporariesIn(folder.Path());
  }
}

}  // namespace
