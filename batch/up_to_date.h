// `vantorel-cli --update`: whether a project's Channel Text File was made
// from the project and points file as they are now, so that converting it
// again would give the same file.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>

// What the check knows of one file, in any one unit of time (Windows file
// times).
struct FileTimes {
  std::uint64_t created = 0;
  std::uint64_t written = 0;  // the last write
  std::uint64_t size = 0;
  bool isFolder = false;
};

// The files of one project; none for a missing file.
struct ProjectFileTimes {
  std::optional<FileTimes> project;
  std::optional<FileTimes> output;
  bool namesPointsFile = false;
  std::optional<FileTimes> points;  // when the project names a points file
};

// True when converting the project again would give the same file: the
// output is a file that is not empty, and its last write (which the
// conversion sets to the time just before it opened the project) is after
// every input's last change. An input's change is the later of its creation
// and its last write: a file copied in keeps its last write, but is created
// anew. A points file that is named but missing makes the project due: its
// conversion then reports the fault.
bool IsUpToDate(const ProjectFileTimes& times);

// The binary points file a project names ("[Points]" with "File=NAME"), as
// the bytes of the name; none when its points are in the project itself or
// it has no points. Reads no further than the first line of that section.
std::optional<std::string> PointsFileNamed(std::istream& project);
