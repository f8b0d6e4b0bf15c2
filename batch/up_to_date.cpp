#include "batch/up_to_date.h"

#include <string_view>

namespace {

std::uint64_t LastChange(const FileTimes& input) {
  return input.created > input.written ? input.created : input.written;
}

}  // namespace

bool IsUpToDate(const ProjectFileTimes& times) {
  if (!times.output || times.output->isFolder || times.output->size == 0) return false;
  const std::uint64_t made = times.output->written;
  if (!times.project || LastChange(*times.project) >= made) return false;
  if (!times.namesPointsFile) return true;
  return times.points && LastChange(*times.points) < made;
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
