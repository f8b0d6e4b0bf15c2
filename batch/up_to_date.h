// `vantorel-cli --update`: whether a project's Channel Text File is newer than
// everything it was made from, so that converting it again would give the
// same file.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>

// Last-write times in any one unit (Windows file times); none for a missing file.
struct ProjectFileTimes {
  std::optional<std::uint64_t> project;
  std::optional<std::uint64_t> output;
  bool namesPointsFile = false;
  std::optional<std::uint64_t> points;  // when the project names a points file
};

// The output exists and was written after the project and after its points
// file. A points file that is named but missing makes the project due: its
// conversion then reports the fault.
bool IsUpToDate(const ProjectFileTimes& times);

// The binary points file a project names ("[Points]" with "File=NAME"), as
// the bytes of the name; none when its points are in the project itself or
// it has no points. Reads no further than the first line of that section.
std::optional<std::string> PointsFileNamed(std::istream& project);
