#include "watch/win32_converter_process.h"

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "batch/exit_codes.h"
#include "text/decimal_utf16.h"
#include "text/utf8.h"
#include "watch/converter_lines.h"
#include "win32/win32_system_message.h"
#include "win32/win32_text.h"

namespace {

// How long a converter asked to stop may take to leave its output as it
// was before it is ended: the watch ends within 5 seconds of its stop.
constexpr DWORD kStopGraceMilliseconds = 3'000;
// How often the converter's output, its end and the stop are looked at.
constexpr DWORD kLookMilliseconds = 50;
// The exit code of a converter the watch ends (read by no one).
constexpr UINT kEndedByTheWatch = static_cast<UINT>(kRunError);

std::u16string Quoted(std::u16string_view text) {
  // Appended, not "text" + string: GCC 12 warns wrongly of overlapping copies.
  std::u16string quoted(1, u'"');
  quoted.append(text).push_back(u'"');
  return quoted;
}

std::u16string SystemText(DWORD code) {
  std::u16string text = SystemMessage(code);
  while (!text.empty() && (text.back() == u'.' || text.back() == u' ')) text.pop_back();
  return text + u" (code " + DecimalUtf16(code) + u")";
}

// A pipe whose one end the converter inherits.
struct Pipe {
  UniqueHandle ours, theirs;
};

bool MakePipe(Pipe& pipe, bool theyRead) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE read = nullptr, write = nullptr;
  if (!CreatePipe(&read, &write, &inherit, 0)) return false;
  pipe.ours = UniqueHandle(theyRead ? write : read);
  pipe.theirs = UniqueHandle(theyRead ? read : write);
  return SetHandleInformation(pipe.ours.get(), HANDLE_FLAG_INHERIT, 0) != FALSE;
}

}  // namespace

Win32ConverterProcess::Win32ConverterProcess(std::u16string program, std::u16string coreLibrary, bool pictures,
                                             HANDLE stop, std::uint64_t stallMilliseconds)
    : program_(std::move(program)),
      coreLibrary_(std::move(coreLibrary)),
      pictures_(pictures),
      stop_(stop),
      stallMilliseconds_(stallMilliseconds),
      job_(CreateJobObjectW(nullptr, nullptr)) {
  if (job_) {
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job_.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits);
  }
}

void Win32ConverterProcess::Convert(const std::vector<std::u16string>& projects,
                                    const std::function<void(const WatchOutcome&)>& outcome) {
  std::size_t told = 0;
  std::optional<WatchOutcome> firstFailed;
  const auto finish = [&] {
    for (const WatchOutcome& untold : UntoldOutcomes(projects, told, firstFailed)) outcome(untold);
  };
  const auto notStarted = [&](const std::u16string& text) {
    firstFailed = WatchOutcome{.kind = WatchOutcome::Kind::kConverterEnded};
    firstFailed->failure.text = text;
  };

  Pipe input, output;
  if (!MakePipe(input, true) || !MakePipe(output, false)) {
    notStarted(u"The converter could not be started: " + SystemText(GetLastError()) + u".");
    return finish();
  }
  // It inherits its two pipes and nothing else of the watch's (a log file
  // the watch writes to, say).
  HANDLE inherited[] = {input.theirs.get(), output.theirs.get()};
  SIZE_T attributesSize = 0;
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
  std::u16string commandLine = Quoted(program_);
  commandLine.append(u" ").append(kConverterOption).append(u" ").append(kCoreLibraryOption).append(u" ");
  commandLine += Quoted(coreLibrary_);
  if (pictures_) commandLine.append(u" ").append(kPictureOption);
  PROCESS_INFORMATION process{};
  const BOOL started =
      CreateProcessW(WideView(program_).data(), WideBuffer(commandLine), nullptr, nullptr, TRUE,
                     CREATE_SUSPENDED | CREATE_NEW_PROCESS_GROUP | (onlyThose ? EXTENDED_STARTUPINFO_PRESENT : 0),
                     nullptr, nullptr, &startup.StartupInfo, &process);
  const DWORD startError = GetLastError();
  if (onlyThose) DeleteProcThreadAttributeList(attributes);
  if (!started) {
    SetLastError(startError);
    notStarted(u"The converter " + program_ + u" could not be started: " + SystemText(GetLastError()) + u".");
    return finish();
  }
  const UniqueHandle processHandle(process.hProcess), thread(process.hThread);
  if (job_) AssignProcessToJobObject(job_.get(), processHandle.get());
  ResumeThread(thread.get());
  input.theirs.Reset();
  output.theirs.Reset();

  // The projects, then an empty line. It reads them all before it
  // converts, so writing cannot wait on its output. Its input stays open:
  // its end asks the converter to stop.
  std::string list;
  for (const std::u16string& project : projects) list += Utf8FromUtf16(project) + "\n";
  list += "\n";
  DWORD written = 0;
  WriteFile(input.ours.get(), list.data(), static_cast<DWORD>(list.size()), &written, nullptr);

  // Its lines, each told as it comes, for the project in its place.
  std::string pending, other;
  std::uint64_t heard = 0;  // bytes read
  bool interrupted = false, passEnded = false;
  const auto take = [&](std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (std::optional<WatchOutcome> lineOutcome = OutcomeOfLine(line, interrupted)) {
      if (told >= projects.size()) return;
      const WatchOutcome::Kind kind = lineOutcome->kind;
      passEnded = kind == WatchOutcome::Kind::kCrashed || kind == WatchOutcome::Kind::kUnfinished;
      lineOutcome->project = lineOutcome->failure.project = projects[told++];
      outcome(*lineOutcome);
    } else if (!line.empty() && !IsConverterLine(line)) {
      if (!other.empty()) other += ' ';
      other += line;
    }
  };
  const auto received = [&](const char* bytes, DWORD count) {
    heard += count;
    pending.append(bytes, count);
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
      take(std::string_view(pending).substr(0, end));
    }
  };
  const auto readAvailable = [&]() -> bool {  // false once its output ended
    DWORD available = 0;
    if (!PeekNamedPipe(output.ours.get(), nullptr, 0, nullptr, &available, nullptr)) return false;
    char buffer[4096];
    while (available > 0) {
      DWORD read = 0;
      if (!ReadFile(output.ours.get(), buffer, std::min<DWORD>(available, sizeof buffer), &read, nullptr) || read == 0)
        return false;
      available -= read;
      received(buffer, read);
    }
    return true;
  };

  bool stopped = false, stalled = false;
  std::uint64_t lastHeard = GetTickCount64();
  const HANDLE waits[] = {processHandle.get(), stop_};
  const DWORD waitCount = stop_ != nullptr ? 2 : 1;
  for (;;) {
    const std::uint64_t before = heard;
    if (!readAvailable()) break;
    if (heard != before) lastHeard = GetTickCount64();
    const DWORD woken = WaitForMultipleObjects(waitCount, waits, FALSE, kLookMilliseconds);
    if (woken == WAIT_OBJECT_0 + 1) {
      stopped = true;
      break;
    }
    if (woken == WAIT_OBJECT_0) break;                   // ended: what it wrote is read to its end below
    if (woken == WAIT_FAILED) Sleep(kLookMilliseconds);  // never a loop that spins
    if (GetTickCount64() - lastHeard >= stallMilliseconds_) {
      stalled = true;
      break;
    }
  }
  if (stopped) {
    // Asked to stop at its next point; ended if it cannot (a core library
    // that hangs).
    input.ours.Reset();
    if (WaitForSingleObject(processHandle.get(), kStopGraceMilliseconds) != WAIT_OBJECT_0)
      TerminateProcess(processHandle.get(), kEndedByTheWatch);
  } else if (stalled) {
    TerminateProcess(processHandle.get(), kEndedByTheWatch);
  }
  WaitForSingleObject(processHandle.get(), INFINITE);
  // It has ended, and so closed its end of the pipe: read to the end.
  char rest[4096];
  DWORD read = 0;
  while (ReadFile(output.ours.get(), rest, sizeof rest, &read, nullptr) && read > 0) received(rest, read);
  if (!pending.empty()) take(pending);
  DWORD code = 0;
  GetExitCodeProcess(processHandle.get(), &code);
  if (stalled && told < projects.size()) {
    firstFailed = WatchOutcome{.kind = WatchOutcome::Kind::kFailed};
    firstFailed->failure.text = u"The conversion told no progress for " +
                                DecimalUtf16(static_cast<long long>(stallMilliseconds_ / 1000)) + u" s and was ended.";
  } else if (!stopped && !interrupted && !passEnded && told < projects.size()) {
    // It ended without a word on this project: a cause that is not the
    // project's (the core library cannot be loaded, a crash before its line
    // was written) until shown otherwise.
    std::u16string ending =
        u"The converter ended without converting (exit code " + DecimalUtf16(static_cast<long long>(code)) + u")";
    if (!other.empty()) ending += u": " + U16FromUtf8(other);
    if (!ending.ends_with(u'.')) ending += u".";
    firstFailed = WatchOutcome{.kind = WatchOutcome::Kind::kConverterEnded};
    firstFailed->failure.text = ending;
  }
  finish();
}
