#include "cli/win32_watch.h"

#include <windows.h>

#include <random>
#include <string>
#include <vector>

#include "batch/batch_pass.h"
#include "batch/converter_lines.h"
#include "batch/project_watch.h"
#include "batch/watch_loop.h"
#include "batch/win32_change_source.h"
#include "batch/win32_converter_process.h"
#include "batch/win32_folder_lister.h"
#include "batch/win32_input_probe.h"
#include "cli/exit_codes.h"
#include "cli/win32_console_core_library.h"
#include "cli/win32_console_run_host.h"
#include "cli/win32_console_stop.h"
#include "cli/win32_console_watch_report.h"
#include "conversion/run_crash.h"
#include "conversion/win32_ansi_code_page.h"
#include "conversion/win32_crash_guard.h"
#include "core/linked_core_library.h"
#include "text/utf8.h"
#include "win32/win32_full_path.h"
#include "win32/win32_module_path.h"
#include "win32/win32_text.h"

namespace {

// The standard input, whole: the watch writes the list and closes it.
std::string StandardInput() {
  std::string bytes;
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  char buffer[4096];
  DWORD read = 0;
  while (input != nullptr && input != INVALID_HANDLE_VALUE && ReadFile(input, buffer, sizeof buffer, &read, nullptr) &&
         read > 0) {
    bytes.append(buffer, read);
  }
  return bytes;
}

std::vector<std::u16string> LinesOf(const std::string& bytes) {
  std::vector<std::u16string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string_view line(bytes.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) lines.push_back(U16FromUtf8(line));
    start = end + 1;
  }
  return lines;
}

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
                               .pictures = line.picture};
  ConsoleStop stop;
  Win32FolderLister lister;
  Win32InputProbe probe;
  ConsoleWatchReport report(out, err);
  std::mt19937 random(static_cast<std::uint32_t>(GetTickCount64() ^ GetCurrentProcessId()));
  std::uniform_real_distribution<double> quarter(-0.25, 0.25);
  ProjectWatch watch(folders, lister, probe, report, settings, [&] { return quarter(random); });
  Win32ChangeSource changes(stop.Event());
  Win32ConverterProcess converter(ModuleFileName(nullptr), *library, line.picture);
  const WatchCounts counts = RunWatch(
      folders, watch, settings, changes, converter, report, [] { return GetTickCount64(); },
      [&stop] { return stop.Requested(); });
  report.Stopped(counts);
  return stop.Why() == ConsoleStop::Cause::kInterrupted ? kInterrupted : kAllConverted;
}

int RunWatchConverter(const CommandLine& line, ConsoleText& out, ConsoleText& err) {
  const std::vector<std::u16string> projects = LinesOf(StandardInput());
  ConverterLinesReport report([&out](const std::string& text) { out.WriteLine(U16FromUtf8(text)); });
  if (!BindCoreLibraryForConsole(line.coreLibrary, err)) return kRunError;
  LinkedCoreLibrary library;
  const Win32AnsiCodePage codePage;
  ConversionRun run(library, codePage);
  run.SetPictures(line.picture);
  ConsoleStop stop;
  ConsoleRunHost host(stop, static_cast<int>(projects.size()));
  BatchPass pass(run, host, report, true);
  const CrashGuard crashGuard(run,
                              [&](const RunCrash& crash) { report.Crashed(CrashFailureOf(crash, run.Unremoved())); });
  BatchResult result;
  {
    const ConsoleStop::Busy busy(stop);
    result = pass.Run(projects);
  }
  switch (result.ending) {
    case BatchResult::Ending::Interrupted:
      return kInterrupted;
    case BatchResult::Ending::StoppedOnMode:
      return kStoppedOnMode;
    default:
      return result.failed > 0 ? kRunError : kAllConverted;
  }
}
