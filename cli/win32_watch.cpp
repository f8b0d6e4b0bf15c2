#include "cli/win32_watch.h"

#include <windows.h>

#include <random>
#include <string>
#include <vector>

#include "batch/batch_pass.h"
#include "batch/exit_codes.h"
#include "batch/win32_folder_lister.h"
#include "cli/win32_console_core_library.h"
#include "cli/win32_console_run_host.h"
#include "cli/win32_console_stop.h"
#include "cli/win32_console_watch_report.h"
#include "conversion/run_crash.h"
#include "conversion/win32_ansi_code_page.h"
#include "conversion/win32_crash_guard.h"
#include "core/linked_core_library.h"
#include "text/utf8.h"
#include "watch/converter_lines.h"
#include "watch/project_watch.h"
#include "watch/watch_loop.h"
#include "watch/win32_change_source.h"
#include "watch/win32_converter_process.h"
#include "watch/win32_input_probe.h"
#include "win32/win32_full_path.h"
#include "win32/win32_module_path.h"
#include "win32/win32_text.h"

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

int RunWatchCommand(const CommandLine& line, ConsoleText& out, ConsoleText& err) {
  std::vector<std::u16string> folders;
  for (const std::u16string& folder : line.projects) {
    const std::u16string full = U16FromWide(FullPath(WideView(folder)));
    const DWORD attributes = GetFileAttributesW(WideView(full).data());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      err.WriteLine(u"vantorel-cli: --watch takes folders: " + full + u" is a file");
      return kUsageError;
    }
    folders.push_back(full);
  }
  const std::optional<std::u16string> library = BindCoreLibraryForConsole(line.coreLibrary, err);
  if (!library) return kRunError;

  const WatchSettings settings{.settleMilliseconds = 1000ull * static_cast<std::uint64_t>(line.settleSeconds),
                               .rescanMilliseconds = 1000ull * static_cast<std::uint64_t>(line.rescanSeconds),
                               .presenceMilliseconds = WatchSettings{}.presenceMilliseconds,
                               .pictures = line.picture,
                               .firstPauseMilliseconds = 1000ull * static_cast<std::uint64_t>(line.retrySeconds),
                               .longestPauseMilliseconds = WatchSettings{}.longestPauseMilliseconds};
  ConsoleStop stop;
  Win32FolderLister lister;
  Win32InputProbe probe;
  ConsoleWatchReport report(out, err);
  std::mt19937 random(static_cast<std::uint32_t>(GetTickCount64() ^ GetCurrentProcessId()));
  std::uniform_real_distribution<double> quarter(-0.25, 0.25);
  ProjectWatch watch(folders, lister, probe, report, settings, [&] { return quarter(random); });
  Win32ChangeSource changes(stop.Event());
  Win32ConverterProcess converter(ModuleFileName(nullptr), *library, line.picture, stop.Event(),
                                  1000ull * static_cast<std::uint64_t>(line.stallSeconds));
  const WatchCounts counts = RunWatch(
      folders, watch, settings, changes, converter, report, [] { return GetTickCount64(); },
      [&stop] { return stop.Requested(); });
  report.Stopped(counts);
  return stop.Why() == ConsoleStop::Cause::kInterrupted ? kInterrupted : kAllConverted;
}

int RunWatchConverter(const CommandLine& line, ConsoleText& out, ConsoleText& err) {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  const std::vector<std::u16string> projects = ProjectsOnInput(input);
  ConverterLinesReport report([&out](const std::string& text) { out.WriteLine(U16FromUtf8(text)); });
  if (!BindCoreLibraryForConsole(line.coreLibrary, err)) return kRunError;
  LinkedCoreLibrary library;
  const Win32AnsiCodePage codePage;
  ConversionRun run(library, codePage);
  run.SetPictures(line.picture);
  ConsoleStop stop;
  ConsoleRunHost host(stop, static_cast<int>(projects.size()));
  std::uint64_t lastProgress = 0;
  host.ForWatch(
      [&] {
        const std::uint64_t now = GetTickCount64();
        if (now - lastProgress < kProgressMilliseconds) return;
        lastProgress = now;
        report.Progress();
      },
      [input] { return InputEnded(input); });
  BatchPass pass(run, host, report, true);
  const CrashGuard crashGuard(run,
                              [&](const RunCrash& crash) { report.Crashed(CrashFailureOf(crash, run.Unremoved())); });
  BatchResult result;
  {
    const ConsoleStop::Busy busy(stop);
    result = pass.Run(projects);
  }
  return ExitCodeFor(result);
}
