// The up-to-date check of `vantorel-cli --update`, and the points file it
// reads from a project.
#include <gtest/gtest.h>

#include <sstream>

#include "batch/up_to_date.h"

namespace {

TEST(IsUpToDate, TheOutputMustBeNewerThanEverythingItWasMadeFrom) {
  const std::optional<std::uint64_t> none;
  const struct {
    const char* what;
    ProjectFileTimes times;
    bool upToDate;
  } cases[] = {
      {"output newer", {100, 200, false, none}, true},
      {"output older", {200, 100, false, none}, false},
      {"written in the same tick", {100, 100, false, none}, false},
      {"output missing", {100, none, false, none}, false},
      {"project missing", {none, 200, false, none}, false},
      {"points older", {100, 300, true, 200}, true},
      {"points newer than the output", {100, 200, true, 300}, false},
      {"points named but missing", {100, 200, true, none}, false},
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
