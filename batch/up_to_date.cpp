#include "batch/up_to_date.h"

#include <string_view>

bool IsUpToDate(const ProjectFileTimes& times) {
  if (!times.output || !times.project || *times.output <= *times.project) return false;
  if (!times.namesPointsFile) return true;
  return times.points && *times.output > *times.points;
}

std::optional<std::string> PointsFileNamed(std::istream& project) {
  constexpr std::string_view kFileKey = "File=";
  bool inPoints = false;
  std::string line;
  while (std::getline(project, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      inPoints = line == "[Points]";
      continue;
    }
    if (!inPoints) continue;
    // The section's first line decides: the file's name, or the first point.
    if (line.starts_with(kFileKey)) return line.substr(kFileKey.size());
    return std::nullopt;
  }
  return std::nullopt;
}
