/*
 * Runs the converter as a child process over a list of projects and hands on outcomes while it is
 * still working. Convert makes two pipes, starts the child suspended, puts it in the job the
 * constructor made and lets it run, writes the list to its input, then reads its output by lines
 * until that pipe ends. Projects no line told of are settled last by UntoldOutcomes, from the exit
 * code and the text in ending. The call blocks until the child has exited.
 */
#include "batch/win32_converter_process.h"

#include <windows.h>

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "batch/converter_lines.h"
#include "text/decimal_utf16.h"
#include "text/utf8.h"
#include "win32/win32_system_message.h"
#include "win32/win32_text.h"

namespace {

// The exit codes the converter gives itself (the console converter's):
// anything else means it was ended from outside.
bool IsOwnExitCode(DWORD code) { return code == 0 || code == 1 || code == 2 || code == 3 || code == 130; }

std::u16string Quoted(std::u16string_view text) {
  // Appended, not "text" + string: GCC 12 warns wrongly of overlapping copies.
  std::u16string quoted(1, u'"');
  quoted.append(text).push_back(u'"');
  return quoted;
}

std::u16string SystemText(DWORD code) {
  // The closing full stop goes because the callers build the text into a sentence and add their
  // own: "Access is denied." becomes "Access is denied (code 5)".
  std::u16string text = SystemMessage(code);
  while (!text.empty() && (text.back() == u'.' || text.back() == u' ')) text.pop_back();
  return text + u" (code " + DecimalUtf16(code) + u")";
}

// A pipe whose one end the converter inherits.
struct Pipe {
  UniqueHandle ours, theirs;
};

bool MakePipe(Pipe& pipe, bool theyRead) {
  // Both ends are made inheritable, then ours is taken back below. A child holding a copy of our
  // writing end would never see the end of its input.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE read = nullptr, write = nullptr;
  if (!CreatePipe(&read, &write, &inherit, 0)) return false;
  pipe.ours = UniqueHandle(theyRead ? write : read);
  pipe.theirs = UniqueHandle(theyRead ? read : write);
  return SetHandleInformation(pipe.ours.get(), HANDLE_FLAG_INHERIT, 0) != FALSE;
}

}  // namespace

Win32ConverterProcess::Win32ConverterProcess(std::u16string program, std::u16string coreLibrary, bool pictures)
    : program_(std::move(program)),
      coreLibrary_(std::move(coreLibrary)),
      pictures_(pictures),
      job_(CreateJobObjectW(nullptr, nullptr)) {
  if (job_) {
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    // The system ends the converter when the job's last handle closes, so it does not outlive the
    // watch even if the watch is killed.
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job_.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits);
  }
}

void Win32ConverterProcess::Convert(const std::vector<std::u16string>& projects,
                                    const std::function<void(const WatchOutcome&)>& outcome) {
  std::vector<std::u16string> told;
  bool endedByItself = false;
  std::u16string ending;
  // Captures by reference: endedByItself and ending count as they stand when finish is called, so
  // both must be set before it.
  const auto finish = [&] {
    for (const WatchOutcome& untold : UntoldOutcomes(projects, told, endedByItself, ending)) outcome(untold);
  };

  Pipe input, output;
  if (!MakePipe(input, true) || !MakePipe(output, false)) {
    ending = u"The converter could not be started: " + SystemText(GetLastError()) + u".";
    return finish();
  }
  // It inherits its two pipes and nothing else of the watch's (a log file
  // the watch writes to, say).
  HANDLE inherited[] = {input.theirs.get(), output.theirs.get()};
  SIZE_T attributesSize = 0;
  // This call is meant to fail: it only reports the size the list needs.
  InitializeProcThreadAttributeList(nullptr, 1, 0, &attributesSize);
  const auto attributesBuffer = std::make_unique<std::byte[]>(attributesSize);
  const auto attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributesBuffer.get());
  const bool onlyThose = InitializeProcThreadAttributeList(attributes, 1, 0, &attributesSize) &&
                         UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                                   sizeof inherited, nullptr, nullptr);
  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = input.theirs.get();
  startup.StartupInfo.hStdOutput = output.theirs.get();
  startup.StartupInfo.hStdError = output.theirs.get();
  startup.lpAttributeList = onlyThose ? attributes : nullptr;
  std::u16string commandLine = Quoted(program_) + u" --watch-converter --core-library " + Quoted(coreLibrary_);
  if (pictures_) commandLine += u" --picture";
  PROCESS_INFORMATION process{};
  // Suspended, so that the converter is in the job before it runs its first instruction. The
  // command line needs a writable buffer, as CreateProcessW may change it in place.
  const BOOL started = CreateProcessW(WideView(program_).data(), WideBuffer(commandLine), nullptr, nullptr, TRUE,
                                      CREATE_SUSPENDED | (onlyThose ? EXTENDED_STARTUPINFO_PRESENT : 0), nullptr,
                                      nullptr, &startup.StartupInfo, &process);
  // Kept at once, since deleting the attribute list may overwrite the thread's last error.
  const DWORD startError = GetLastError();
  if (onlyThose) DeleteProcThreadAttributeList(attributes);
  if (!started) {
    SetLastError(startError);
    ending = u"The converter " + program_ + u" could not be started: " + SystemText(GetLastError()) + u".";
    return finish();
  }
  const UniqueHandle processHandle(process.hProcess), thread(process.hThread);
  if (job_) AssignProcessToJobObject(job_.get(), processHandle.get());
  ResumeThread(thread.get());
  // Our copies of the child's ends must go: while this process holds the output's writing end,
  // ReadFile below would wait forever instead of ending when the converter exits.
  input.theirs.Reset();
  output.theirs.Reset();

  // The projects, then the end of its input. It reads them all before it
  // converts, so writing cannot wait on its output.
  std::string list;
  for (const std::u16string& project : projects) list += Utf8FromUtf16(project) + "\n";
  DWORD written = 0;
  WriteFile(input.ours.get(), list.data(), static_cast<DWORD>(list.size()), &written, nullptr);
  input.ours.Reset();

  // Its lines, each told as it comes.
  std::string pending, other;
  bool interrupted = false;
  char buffer[4096];
  DWORD read = 0;
  const auto take = [&](std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (const std::optional<WatchOutcome> told1 = OutcomeOfLine(line, interrupted)) {
      told.push_back(told1->project);
      outcome(*told1);
    } else if (!line.empty() && !line.starts_with("interrupted")) {
      // Lines that are no outcome, error output included, are joined with spaces to explain an
      // unexpected end.
      if (!other.empty()) other += ' ';
      other += line;
    }
  };
  while (ReadFile(output.ours.get(), buffer, sizeof buffer, &read, nullptr) && read > 0) {
    pending.append(buffer, read);
    // A read may end inside a line: "a\nb" tells "a" and keeps "b" in pending until the rest
    // arrives.
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
      take(std::string_view(pending).substr(0, end));
    }
  }
  if (!pending.empty()) take(pending);
  // Output can end before the process does; asked too early, the exit code would be 259 (still
  // active), which IsOwnExitCode takes for an end from outside.
  WaitForSingleObject(processHandle.get(), INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(processHandle.get(), &code);
  endedByItself = IsOwnExitCode(code) || interrupted;
  ending = u"The converter ended unexpectedly (exit code " + DecimalUtf16(static_cast<long long>(code)) + u")";
  if (!other.empty()) ending += u": " + U16FromUtf8(other);
  ending += u".";
  finish();
}
