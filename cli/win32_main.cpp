// vantorel-cli: converts the projects named on the command line with the
// same run as the main window, for scripts and machines without a screen.
#include <windows.h>

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "batch/batch_pass.h"
#include "batch/exit_codes.h"
#include "batch/queue_arguments.h"
#include "batch/up_to_date.h"
#include "batch/win32_folder_lister.h"
#include "cli/command_line.h"
#include "cli/win32_console_core_library.h"
#include "cli/win32_console_pass.h"
#include "cli/win32_console_report.h"
#include "cli/win32_console_text.h"
#include "cli/win32_watch.h"
#include "cli/win32_watch_converter.h"
#include "conversion/conversion_run.h"
#include "conversion/run_times.h"
#include "core/register_with_core.h"
#include "core/win32_core_library_binding.h"
#include "numbers/fpu_control.h"
#include "output/output_error.h"
#include "output/output_path.h"
#include "summary/batch_summary.h"
#include "summary/summary_rows.h"
#include "summary/win32_summary_files.h"
#include "text/decimal_utf16.h"
#include "vantorel_version.h"
#include "win32/win32_full_path.h"
#include "win32/win32_text.h"

namespace {

// How many pictures are read at once for their figures.
constexpr unsigned kFigureReaders = 4;
// The longest figures' cache read (about 600 bytes a map): beyond it the
// pictures are read.
constexpr std::size_t kLargestFiguresCache = std::size_t{64} << 20;

// With --update: the projects whose output was not made from them as they
// are now (batch/up_to_date.h); each one left out is named on stdout. For a
// summary, a project is up to date only when its picture carries its
// figures, which the summary then takes from it (its .ctf file is not read).
std::vector<std::u16string> ProjectsDue(std::vector<std::u16string> projects, bool pictures, ConsoleText& out,
                                        int& upToDate, BatchSummary* summary, const std::optional<std::u16string>& page,
                                        SummaryFiles& files) {
  std::vector<std::u16string> due;
  Win32FolderLister folders;
  // The page, its CSV and the figures it keeps, written after each run, never make a project due.
  UpToDateCheck check(folders, pictures,
                      page ? OtherOwnFiles({*page, SummaryCsvPath(*page), FiguresCachePath(*page)}) : OtherOwnFiles());
  // The figures of the pictures of the projects up to date: those the last
  // summary kept of the same version of each picture, the others read
  // (several at once).
  std::vector<std::optional<ProjectFiles>> inputs;
  std::vector<std::optional<SummaryFigures>> figures(projects.size());
  std::vector<std::size_t> toRead;
  std::vector<std::u16string> picturesToRead;
  for (std::size_t i = 0; i < projects.size(); ++i) {
    const std::u16string output = OutputPathFor(projects[i]);
    inputs.push_back(check.FilesOf(projects[i], output));
    const std::optional<ProjectFiles>& found = inputs.back();
    if (summary == nullptr || !found || !IsUpToDate(*found) || !found->picture) continue;
    std::u16string picture = PicturePathFor(output);
    const std::string* known = summary->Cache().Known(picture, found->picture->size, found->picture->written);
    if (known != nullptr && (figures[i] = ParseFigures(*known))) {
      summary->Cache().Keep(picture, found->picture->size, found->picture->written, *known);
    } else {
      toRead.push_back(i);
      picturesToRead.push_back(std::move(picture));
    }
  }
  std::vector<std::optional<std::string>> texts = PicturesFiguresTexts(files, picturesToRead, kFigureReaders);
  for (std::size_t k = 0; k < toRead.size(); ++k) {
    if (!texts[k] || !(figures[toRead[k]] = ParseFigures(*texts[k]))) continue;
    const FileTimes& picture = *inputs[toRead[k]]->picture;
    summary->Cache().Keep(picturesToRead[k], picture.size, picture.written, std::move(*texts[k]));
  }

  for (std::size_t i = 0; i < projects.size(); ++i) {
    const std::optional<ProjectFiles>& found = inputs[i];
    if (found && IsUpToDate(*found) && (summary == nullptr || figures[i])) {
      out.WriteLine(u"up to date: " + projects[i]);
      if (summary != nullptr) {
        summary->UpToDate(projects[i], std::move(*figures[i]),
                          {.size = found->output->size,
                           .written = files.LocalTime(found->output->written),
                           .stamp = found->output->written});
      }
      ++upToDate;
    } else {
      due.push_back(std::move(projects[i]));
    }
  }
  return due;
}

// Writes the summary page and its CSV; a page that cannot be written is
// reported with its path and cause (the conversions stand) and makes the
// run's exit code 1.
ExitCode WriteSummaryPage(BatchSummary& summary, const std::u16string& page, SummaryFiles& files, ExitCode exitCode,
                          ConsoleText& out, ConsoleText& err) {
  std::u16string failedPath;
  try {
    WriteSummary(summary.Rows(files), page, files, failedPath, &summary.Cache());
  } catch (const OutputError& e) {
    err.WriteLine(u"vantorel-cli: error: the summary could not be written: " + U16FromUtf8(e.what()) + u" (code " +
                  DecimalUtf16(e.code()) + u")");
    err.WriteLine(u"  file: " + failedPath);
    if (!e.detail().empty()) err.WriteLine(u"  " + U16FromUtf8(e.detail()));
    return exitCode == kAllConverted ? kRunError : exitCode;
  } catch (const std::exception& e) {  // out of memory for the page's text
    err.WriteLine(u"vantorel-cli: error: the summary could not be written: " + U16FromUtf8(e.what()));
    err.WriteLine(u"  file: " + failedPath);
    return exitCode == kAllConverted ? kRunError : exitCode;
  }
  out.WriteLine(u"Wrote " + page);
  out.WriteLine(u"Wrote " + SummaryCsvPath(page));
  return exitCode;
}

// The queue the command line's paths make: folders walked and wildcards
// expanded (each folder that gave no project is named on stderr), every
// project in its full form. Without projects when the run cannot start: the
// exit code then says why.
struct Queue {
  std::vector<std::u16string> projects;
  std::optional<ExitCode> failure;
};

Queue BuildQueue(const std::vector<std::u16string>& paths, ConsoleText& err) {
  QueueArguments arguments;
  try {
    Win32FolderLister folders;
    arguments = ExpandQueueArguments(paths, folders, Wildcards::Expanded);
  } catch (const std::exception& e) {
    err.WriteLine(u"vantorel-cli: error: " + U16FromUtf8(e.what()));
    return {.projects = {}, .failure = kRunError};
  }
  if (!arguments.problem.empty()) {
    err.WriteLine(u"vantorel-cli: " + arguments.problem);
    return {.projects = {}, .failure = kUsageError};
  }
  for (const std::u16string& folder : arguments.foldersWithoutProjects) {
    err.WriteLine(u"vantorel-cli: no project (.cpr) under the folder " + folder);
  }
  for (const UnreadableFolder& folder : arguments.unreadableFolders) {
    err.WriteLine(u"vantorel-cli: the folder " + folder.path + u" cannot be read and is passed over: " +
                  folder.problem);
  }
  Queue queue;
  for (const std::u16string& project : arguments.projects) {
    queue.projects.push_back(U16FromWide(FullPath(WideView(project))));
  }
  return queue;
}

// Converts the projects with the bound core library in one pass, and ends
// with the count line whatever ended the pass: a log always says how many
// files were written. A crash of the core library is reported as a
// failure of its project (with --keep-going also the projects left and the
// count line), and the process then ends with exit code 1: nothing more is
// converted by it, as the library may no longer work.
// With a summary (`page`), the page is written before the count line, also
// when a crash ends the run.
ExitCode ConvertProjects(std::vector<std::u16string> projects, std::optional<int> upToDate, bool keepGoing,
                         bool pictures, BatchSummary* summary, const std::optional<std::u16string>& page,
                         SummaryFiles& files, ConsoleText& out, ConsoleText& err) {
  ConsolePass pass(static_cast<int>(projects.size()), {.pictures = pictures, .timed = RunTimesWanted()});
  ConsoleReport consoleReport(pass.Host(), out, err);
  if (summary != nullptr) summary->TellTo(consoleReport);
  BatchReport& report = summary != nullptr ? static_cast<BatchReport&>(*summary) : consoleReport;
  const auto failedCount = [keepGoing](int failed) { return keepGoing ? std::optional<int>(failed) : std::nullopt; };
  const BatchResult result =
      pass.Run(std::move(projects), report, keepGoing, [&](const ProjectFailure& failure, const BatchPass& batch) {
        consoleReport.Failed(failure);
        if (keepGoing && batch.Left().size() > 1) {
          err.WriteLine(u"vantorel-cli: the " + DecimalUtf16(static_cast<long long>(batch.Left().size() - 1)) +
                        u" project(s) after it were not converted.");
        }
        if (summary != nullptr) {
          summary->Crashed(failure);
          WriteSummaryPage(*summary, *page, files, kRunError, out, err);
        }
        out.WriteLine(CountLine(batch.Converted(), upToDate, failedCount(batch.FailedSoFar() + 1)));
      });
  pass.Host().ClearProgressLine();
  ExitCode exitCode = ExitCodeFor(result);
  if (summary != nullptr) exitCode = WriteSummaryPage(*summary, *page, files, exitCode, out, err);
  out.WriteLine(CountLine(result.converted, upToDate, failedCount(result.failed)));
  return exitCode;
}

int Convert(const CommandLine& line, ConsoleText& out, ConsoleText& err) {
  Queue queue = BuildQueue(line.projects, err);
  if (queue.failure) return *queue.failure;
  Win32SummaryFiles summaryFiles;
  std::optional<BatchSummary> summary;
  std::optional<std::u16string> page;
  if (line.summary) {
    page = U16FromWide(FullPath(WideView(*line.summary)));
    // The figures the last summary kept; none when there is no such file.
    const std::optional<std::string> cache = summaryFiles.ReadStart(FiguresCachePath(*page), kLargestFiguresCache);
    summary.emplace(queue.projects, FiguresCache(cache.value_or(std::string())));
  }
  BatchSummary* const summaryOrNone = summary ? &*summary : nullptr;
  std::optional<int> upToDate;
  if (line.update) {
    queue.projects = ProjectsDue(std::move(queue.projects), line.picture, out, upToDate.emplace(0), summaryOrNone, page,
                                 summaryFiles);
  }
  if (line.dryRun) {
    for (const std::u16string& project : queue.projects) out.WriteLine(project);
    return kAllConverted;
  }

  // The core library is found and checked before anything is converted (a
  // dry run, which converts nothing, needs none: a scheduler's machine may
  // list the work without the acquisition software).
  if (!BindCoreLibraryForConsole(line.coreLibrary, err)) return kRunError;
  return ConvertProjects(std::move(queue.projects), upToDate, line.keepGoing, line.picture, summaryOrNone, page,
                         summaryFiles, out, err);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  SetExtendedPrecisionControlWord();
  std::vector<std::u16string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(U16View(argv[i]));

  ConsoleText out(ConsoleText::Stream::Output);
  ConsoleText err(ConsoleText::Stream::Error);
  const CommandLine line = ParseCommandLine(arguments);
  switch (line.action) {
    case CommandLine::Action::Help:
      out.Write(UsageText());
      return kAllConverted;
    case CommandLine::Action::UsageError:
      err.WriteLine(u"vantorel-cli: " + line.problem);
      err.Write(UsageText());
      return kUsageError;
    case CommandLine::Action::Version:
      out.WriteLine(u"vantorel-cli " VANTOREL_VERSION_TEXT);
      return kAllConverted;
    case CommandLine::Action::Watch:
      return RunWatchCommand(line, out, err);
    case CommandLine::Action::WatchConverter:
      return RunWatchConverter(line, out, err);
    case CommandLine::Action::Convert:
      break;
  }
  return Convert(line, out, err);
}
