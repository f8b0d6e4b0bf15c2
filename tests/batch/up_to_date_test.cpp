// The up-to-date check of `vantorel-cli --update`, and the points file it
// reads from a project.
#include <gtest/gtest.h>

#include <sstream>

#include "batch/up_to_date.h"

namespace {

// Times in one unit: created, last written.
FileTimes Input(std::uint64_t created, std::uint64_t written) {
  return {.created = created, .written = written, .size = 10};
}
FileTimes Output(std::uint64_t written, std::uint64_t size = 100) {
  return {.created = written, .written = written, .size = size};
}

TEST(IsUpToDate, TheOutputMustBeMadeAfterEveryChangeOfWhatItWasMadeFrom) {
  const std::optional<FileTimes> none;
  FileTimes folder = Output(200);
  folder.isFolder = true;
  const struct {
    const char* what;
    ProjectFileTimes times;
    bool upToDate;
  } cases[] = {
      {"output newer", {Input(100, 100), Output(200), false, none}, true},
      {"output older", {Input(200, 200), Output(100), false, none}, false},
      // The conversion stamps its output with the time just before it opened
      // the project: a project saved while it converted is newer.
      {"project written during the conversion", {Input(100, 250), Output(200), false, none}, false},
      {"written in the same tick", {Input(100, 100), Output(100), false, none}, false},
      // Explorer and robocopy keep the last write; the copy is created anew.
      {"project copied in with an old time", {Input(300, 50), Output(200), false, none}, false},
      {"points copied in with an old time", {Input(100, 100), Output(200), true, Input(300, 50)}, false},
      {"output missing", {Input(100, 100), none, false, none}, false},
      {"output empty", {Input(100, 100), Output(200, 0), false, none}, false},
      {"output is a folder", {Input(100, 100), folder, false, none}, false},
      {"project missing", {none, Output(200), false, none}, false},
      {"points older", {Input(100, 100), Output(300), true, Input(200, 200)}, true},
      {"points newer than the output", {Input(100, 100), Output(200), true, Input(300, 300)}, false},
      {"points named but missing", {Input(100, 100), Output(200), true, none}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsUpToDate(c.times), c.upToDate) << c.what;
}

TEST(PointsFileNamed, ReadsTheNameFromThePointsSection) {
  const struct {
    const char* text;
    std::optional<std::string> name;
  } cases[] = {
      {"[Project]\nMode=2\n[Points]\nFile=map one.bin\n", "map one.bin"},
      {"[Project]\r\n[Points]\r\n; binary\r\n\r\nFile=map.bin\r\n", "map.bin"},
      {"[Project]\n[Points]\n1 8 0 0.5 0.25 1.0 0.42 120 150\nFile=late.bin\n", std::nullopt},
      {"[Project]\n[Header]\nFile=x\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    std::istringstream project(c.text);
    EXPECT_EQ(PointsFileNamed(project), c.name) << c.text;
  }
}

}  // namespace
