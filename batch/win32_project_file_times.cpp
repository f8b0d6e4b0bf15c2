/*
 * Gathers the file times and sizes that decide whether a project's output is up to date.
 * ReadProjectFileTimes looks up the project and its output first, and opens the project's text to
 * find its points file only when both exist. A file whose attributes cannot be read is left as an
 * empty optional, not reported as an error.
 */
#include "batch/win32_project_file_times.h"

#include <windows.h>

#include <filesystem>
#include <fstream>

#include "text/path_parts.h"
#include "win32/win32_long_path.h"
#include "win32/win32_text.h"

namespace {

std::uint64_t Value(const FILETIME& time) {
  // Widened before the shift, as a 32-bit value cannot be shifted by 32. High 1 and low 2 give
  // 4294967298.
  return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

std::optional<FileTimes> TimesOf(std::u16string_view path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(LongPathForm(WideView(path), kWidePathPlainLimit).c_str(), GetFileExInfoStandard, &data)) {
    return std::nullopt;
  }
  return FileTimes{.created = Value(data.ftCreationTime),
                   .written = Value(data.ftLastWriteTime),
                   .size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow,
                   .isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0};
}

// The core library opens the name as 8-bit text in the ANSI code page.
std::u16string WideFromAnsi(const std::string& bytes) {
  if (bytes.empty()) return {};
  // Asks for the length first. With the byte count given, no closing NUL is counted, so the string
  // gets exactly the characters converted.
  const int length = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::u16string wide(static_cast<std::size_t>(length > 0 ? length : 0), u'\0');
  if (length > 0)
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), WideBuffer(wide), length);
  return wide;
}

}  // namespace

ProjectFileTimes ReadProjectFileTimes(std::u16string_view project, std::u16string_view output) {
  ProjectFileTimes times;
  times.project = TimesOf(project);
  times.output = TimesOf(output);
  if (!times.project || !times.output) return times;  // due anyway
  std::ifstream text(std::filesystem::path(LongPathForm(WideView(project), kWidePathPlainLimit)), std::ios::binary);
  if (const std::optional<std::string> points = PointsFileNamed(text)) {
    // Set apart from the times, so that a points file named but missing (true, with points empty)
    // differs from none named.
    times.namesPointsFile = true;
    times.points = TimesOf(JoinPath(FolderOf(project), WideFromAnsi(*points)));
  }
  return times;
}
