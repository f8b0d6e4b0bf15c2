/*
 * Turns a parsed command line into a running folder watch and its exit code. The folder arguments
 * are checked first, then the core library is bound, and either step can end the command before
 * anything is watched. After that the settings, stop signal, change source, converter and optional
 * summary are built as locals and handed to one blocking loop, whose counts are reported at the
 * end.
 */
#include "cli/win32_watch.h"

#include <windows.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "batch/exit_codes.h"
#include "batch/win32_folder_lister.h"
#include "cli/win32_console_core_library.h"
#include "cli/win32_console_stop.h"
#include "cli/win32_console_watch_report.h"
#include "summary/summary_rows.h"
#include "summary/win32_summary_files.h"
#include "watch/project_watch.h"
#include "watch/watch_loop.h"
#include "watch/watch_summary.h"
#include "watch/win32_change_source.h"
#include "watch/win32_converter_process.h"
#include "watch/win32_input_probe.h"
#include "win32/win32_full_path.h"
#include "win32/win32_module_path.h"
#include "win32/win32_text.h"

int RunWatchCommand(const CommandLine& line, ConsoleText& out, ConsoleText& err) {
  std::vector<std::u16string> folders;
  for (const std::u16string& folder : line.projects) {
    const std::u16string full = U16FromWide(FullPath(WideView(folder)));
    const DWORD attributes = GetFileAttributesW(WideView(full).data());
    // Only a path that exists and is not a directory is refused. When the attributes cannot be
    // read, as for a folder that does not exist yet, the path is still accepted.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      err.WriteLine(u"vantorel-cli: --watch takes folders: " + full + u" is a file");
      return kUsageError;
    }
    folders.push_back(full);
  }
  const std::optional<std::u16string> library = BindCoreLibraryForConsole(line.coreLibrary, err);
  if (!library) return kRunError;

  const std::optional<std::u16string> page =
      line.summary ? std::optional(U16FromWide(FullPath(WideView(*line.summary)))) : std::nullopt;
  // The command line gives seconds and the watch takes milliseconds, so a settle time of 5 becomes
  // 5000. The two fields read from a default WatchSettings keep their defaults.
  const WatchSettings settings{
      .settleMilliseconds = 1000ull * static_cast<std::uint64_t>(line.settleSeconds),
      .rescanMilliseconds = 1000ull * static_cast<std::uint64_t>(line.rescanSeconds),
      .presenceMilliseconds = WatchSettings{}.presenceMilliseconds,
      .pictures = line.picture,
      .firstPauseMilliseconds = 1000ull * static_cast<std::uint64_t>(line.retrySeconds),
      .longestPauseMilliseconds = WatchSettings{}.longestPauseMilliseconds,
      // The page and the files beside it never make a project due.
      .others = page ? OtherOwnFiles({*page, SummaryCsvPath(*page), FiguresCachePath(*page)}) : OtherOwnFiles()};
  // Declared before the change source and the converter, which are given its event, so it is
  // destroyed after them.
  ConsoleStop stop;
  Win32FolderLister lister;
  Win32InputProbe probe;
  ConsoleWatchReport report(out, err);
  // Mixing in the process id gives watches started at the same tick different seeds.
  std::mt19937 random(static_cast<std::uint32_t>(GetTickCount64() ^ GetCurrentProcessId()));
  std::uniform_real_distribution<double> quarter(-0.25, 0.25);
  ProjectWatch watch(folders, lister, probe, report, settings, [&] { return quarter(random); });
  Win32ChangeSource changes(stop.Event());
  Win32ConverterProcess converter(ModuleFileName(nullptr), *library, line.picture, stop.Event(),
                                  1000ull * static_cast<std::uint64_t>(line.stallSeconds));
  Win32SummaryFiles summaryFiles;
  std::optional<WatchSummary> summary;
  if (page) {
    summary.emplace(
        *page, summaryFiles,
        [&report](std::u16string_view path, std::u16string_view text) { report.SummaryNotWritten(path, text); },
        [&report](std::u16string_view page) { report.SummaryWrittenAgain(page); });
  }
  // Without a summary page the loop gets a null pointer here.
  const WatchCounts counts = RunWatch(
      folders, watch, settings, changes, converter, report, [] { return GetTickCount64(); },
      [&stop] { return stop.Requested(); }, summary ? &*summary : nullptr);
  report.Stopped(counts);
  // The counts do not affect the exit code; only the cause of the stop does.
  return stop.Why() == ConsoleStop::Cause::kInterrupted ? kInterrupted : kAllConverted;
}
