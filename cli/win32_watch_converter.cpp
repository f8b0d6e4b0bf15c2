#include "cli/win32_watch_converter.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "batch/batch_pass.h"
#include "batch/exit_codes.h"
#include "cli/win32_console_core_library.h"
#include "cli/win32_console_pass.h"
#include "text/utf8.h"
#include "watch/converter_lines.h"

namespace {

// The projects on the standard input, one a line (UTF-8), up to an empty
// line; the input stays open until the watch asks its converter to stop.
std::vector<std::u16string> ProjectsOnInput(HANDLE input) {
  std::vector<std::u16string> projects;
  std::string line;
  char c = 0;
  DWORD read = 0;
  // Byte by byte: what follows the list is not this function's to take.
  while (input != nullptr && input != INVALID_HANDLE_VALUE && ReadFile(input, &c, 1, &read, nullptr) && read == 1) {
    if (c != '\n') {
      line += c;
      continue;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) break;
    projects.push_back(U16FromUtf8(line));
    line.clear();
  }
  return projects;
}

// True once the watch closed the converter's input: its stop.
bool InputEnded(HANDLE input) {
  DWORD available = 0;
  return !PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr) && GetLastError() == ERROR_BROKEN_PIPE;
}

// The converter tells its progress at most this often.
constexpr std::uint64_t kProgressMilliseconds = 1'000;

}  // namespace

int RunWatchConverter(const CommandLine& line, ConsoleText& out, ConsoleText& err) {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  const std::vector<std::u16string> projects = ProjectsOnInput(input);
  ConverterLinesReport report([&out](const std::string& text) { out.WriteLine(U16FromUtf8(text)); });
  if (!BindCoreLibraryForConsole(line.coreLibrary, err)) return kRunError;
  ConsolePass pass(static_cast<int>(projects.size()), {.pictures = line.picture, .timed = false});
  std::uint64_t lastProgress = 0;
  pass.Host().ForWatch(
      [&] {
        const std::uint64_t now = GetTickCount64();
        if (now - lastProgress < kProgressMilliseconds) return;
        lastProgress = now;
        report.Progress();
      },
      [input] { return InputEnded(input); });
  // The watch goes on past failures by itself: its converter reports each
  // and goes on with the next project.
  return ExitCodeFor(pass.Run(projects, report, true,
                              [&](const ProjectFailure& failure, const BatchPass&) { report.Crashed(failure); }));
}
