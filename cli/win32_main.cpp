// vantorel-cli: converts the projects named on the command line with the
// same run as the main window, for scripts and machines without a screen.
#include <windows.h>

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "batch/queue_arguments.h"
#include "batch/up_to_date.h"
#include "batch/win32_folder_lister.h"
#include "cli/command_line.h"
#include "cli/win32_console_run_host.h"
#include "cli/win32_console_text.h"
#include "conversion/conversion_run.h"
#include "conversion/run_crash.h"
#include "conversion/win32_ansi_code_page.h"
#include "conversion/win32_crash_guard.h"
#include "core/linked_core_library.h"
#include "core/register_with_core.h"
#include "core/win32_core_library_binding.h"
#include "numbers/fpu_control.h"
#include "output/output_error.h"
#include "output/output_path.h"
#include "text/decimal_utf16.h"
#include "vantorel_version.h"
#include "win32/win32_full_path.h"
#include "win32/win32_text.h"

namespace {

enum ExitCode : int {
  kAllConverted = 0,
  kRunError = 1,
  kUsageError = 2,
  kStoppedOnMode = 3,
  kInterrupted = 130,
};

// Signalled once the run has ended and removed what it left incomplete.
HANDLE RunEnded() {
  static const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  return event;
}

class SignalRunEnded {
 public:
  SignalRunEnded() = default;
  SignalRunEnded(const SignalRunEnded&) = delete;
  SignalRunEnded& operator=(const SignalRunEnded&) = delete;
  ~SignalRunEnded() { SetEvent(RunEnded()); }
};

// Runs on a thread of its own, made by the system for the event.
BOOL WINAPI OnConsoleControl(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      ConsoleRunHost::InterruptFlag() = true;
      return TRUE;  // the run stops at its next point and cleans up
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      // The process ends as soon as this returns: stop the run and wait,
      // within the few seconds the system allows, until it has removed its
      // incomplete output.
      ConsoleRunHost::InterruptFlag() = true;
      WaitForSingleObject(RunEnded(), 4000);
      return TRUE;
    default:
      return FALSE;
  }
}

// With --update: the projects whose output was not made from them as they
// are now (batch/up_to_date.h); each one left out is named on stdout.
std::vector<std::u16string> ProjectsDue(std::vector<std::u16string> projects, ConsoleText& out, int& upToDate) {
  std::vector<std::u16string> due;
  Win32FolderLister folders;
  UpToDateCheck check(folders);
  for (std::u16string& project : projects) {
    if (check.IsUpToDate(project, OutputPathFor(project))) {
      out.WriteLine(u"up to date: " + project);
      ++upToDate;
    } else {
      due.push_back(std::move(project));
    }
  }
  return due;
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

// Never says an incomplete output was removed unless it was.
void ReportUnremoved(const ConversionRun& run, ConsoleText& err) {
  if (run.Unremoved()) err.WriteLine(u"vantorel-cli: " + UnremovedOutputMessage(*run.Unremoved()));
}

// An error of a project on stderr: its text, the project, and the incomplete
// output the run could not remove.
void ReportProjectError(const std::u16string& text, const std::u16string& project, const ConversionRun& run,
                        ConsoleText& err) {
  err.WriteLine(u"vantorel-cli: error: " + text);
  err.WriteLine(u"  project: " + project);
  ReportUnremoved(run, err);
}

// The error a run ended on: its text (and code), the project, and for an
// output error the output file and what the code means there.
void ReportRunError(const std::exception& error, const ConversionRun& run, ConsoleText& err) {
  const auto* outputError = dynamic_cast<const OutputError*>(&error);
  if (outputError == nullptr) {
    ReportProjectError(U16FromUtf8(error.what()), run.CurrentProject(), run, err);
    return;
  }
  err.WriteLine(u"vantorel-cli: error: " + U16FromUtf8(error.what()) + u" (code " + DecimalUtf16(outputError->code()) +
                u")");
  err.WriteLine(u"  project: " + run.CurrentProject());
  if (!run.CurrentProject().empty()) err.WriteLine(u"  output: " + OutputPathFor(run.CurrentProject()));
  if (!outputError->detail().empty()) err.WriteLine(u"  " + U16FromUtf8(outputError->detail()));
  ReportUnremoved(run, err);
}

// A crash while converting (the core library failing on a damaged project),
// as an error of the project; with --keep-going also the projects left and
// the count line. The process then ends with exit code 1 (kRunError): nothing
// more is converted by it, even with --keep-going, as the library may no
// longer work.
void ReportCrash(const RunCrash& crash, const ConversionRun& run, ConsoleRunHost& host, bool keepGoing,
                 ConsoleText& err) {
  host.ClearProgressLine();
  ReportProjectError(U16FromUtf8(RunCrashText(crash)), crash.project, run, err);
  if (keepGoing && host.SkipFailedProject() && !host.queue().empty()) {
    err.WriteLine(u"vantorel-cli: the " + DecimalUtf16(static_cast<long long>(host.queue().size())) +
                  u" project(s) after it were not converted.");
  }
  host.ShowCountMessage(u"");
}

// A run that ended before its queue did, on stderr: the project of mode 0 or
// 1 that stopped it, or the interruption.
void ReportStop(const RunSummary& summary, const ConversionRun& run, ConsoleRunHost& host, ConsoleText& err) {
  switch (summary.ending) {
    case RunSummary::Ending::StoppedOnMode:
      err.WriteLine(u"vantorel-cli: stopped: the project " + summary.project + u" has mode " +
                    DecimalUtf16(summary.projectMode) + u", which ends the conversion; it and the " +
                    DecimalUtf16(static_cast<long long>(host.queue().size()) - 1) +
                    u" project(s) after it were not converted.");
      ReportUnremoved(run, err);
      break;
    case RunSummary::Ending::Interrupted:
      host.ClearProgressLine();
      if (summary.project.empty()) {
        err.WriteLine(u"vantorel-cli: interrupted.");
      } else if (run.Unremoved()) {
        err.WriteLine(u"vantorel-cli: interrupted while converting " + summary.project + u".");
        ReportUnremoved(run, err);
      } else {
        err.WriteLine(u"vantorel-cli: interrupted while converting " + summary.project +
                      u"; its incomplete output was removed.");
      }
      break;
    default:
      break;
  }
}

// The exit code of a run that ended without an error.
ExitCode ExitCodeFor(const RunSummary& summary, int failed) {
  switch (summary.ending) {
    case RunSummary::Ending::StoppedOnMode:
      return kStoppedOnMode;
    case RunSummary::Ending::Interrupted:
      return kInterrupted;
    default:
      return failed > 0 ? kRunError : kAllConverted;
  }
}

// Converts the queue with the bound core library. Without --keep-going the
// first error ends the run; with it, the run is started again after each
// project that failed, from the next one.
ExitCode RunQueue(std::vector<std::u16string> queue, std::optional<int> upToDate, bool keepGoing, ConsoleText& err) {
  RegisterWithCore();
  LinkedCoreLibrary library;
  const Win32AnsiCodePage codePage;
  ConsoleRunHost host(std::move(queue), {.upToDate = upToDate, .countsFailures = keepGoing});
  ConversionRun run(library, codePage);
  RunEnded();  // made before the handler can need it
  const SignalRunEnded signalOnReturn;
  SetConsoleCtrlHandler(OnConsoleControl, TRUE);
  const CrashGuard crashGuard(run, [&](const RunCrash& crash) { ReportCrash(crash, run, host, keepGoing, err); });
  static_assert(static_cast<int>(CrashGuard::kExitCode) == kRunError);
  for (;;) {
    RunSummary summary;
    try {
      summary = run.Run(host);
    } catch (const std::exception& e) {
      host.ClearProgressLine();
      ReportRunError(e, run, err);
      // An error that no project caused (before the run took one up) would
      // only come again: it ends the run, as without --keep-going.
      if (!keepGoing || !host.SkipFailedProject()) {
        host.ShowCountMessage(u"");  // a log always says how many files were written
        return kRunError;
      }
      continue;
    }
    ReportStop(summary, run, host, err);
    if (summary.ending == RunSummary::Ending::Interrupted) host.ShowCountMessage(u"");
    return ExitCodeFor(summary, host.failed());
  }
}

int Convert(const CommandLine& line, ConsoleText& out, ConsoleText& err) {
  Queue queue = BuildQueue(line.projects, err);
  if (queue.failure) return *queue.failure;
  std::optional<int> upToDate;
  if (line.update) queue.projects = ProjectsDue(std::move(queue.projects), out, upToDate.emplace(0));
  if (line.dryRun) {
    for (const std::u16string& project : queue.projects) out.WriteLine(project);
    return kAllConverted;
  }

  // The core library is found and checked before anything is converted (a
  // dry run, which converts nothing, needs none: a scheduler's machine may
  // list the work without the acquisition software).
  const CoreLibraryBinding core = BindCoreLibrary(CoreLibrarySearchInputsOfProcess(line.coreLibrary));
  for (const std::u16string& ignored : core.ignored) err.WriteLine(u"vantorel-cli: warning: " + ignored + u".");
  if (!core.bound) {
    err.WriteLine(u"vantorel-cli: " + CoreLibraryProblemLine(core.problem));
    return kRunError;
  }
  return RunQueue(std::move(queue.projects), upToDate, line.keepGoing, err);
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
    case CommandLine::Action::Convert:
      break;
  }
  return Convert(line, out, err);
}
