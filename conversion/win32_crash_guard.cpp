#include "conversion/win32_crash_guard.h"

#include <windows.h>

#include <atomic>
#include <string>

#include "conversion/conversion_run.h"
#include "text/path_parts.h"
#include "win32/win32_module_path.h"
#include "win32/win32_text.h"

namespace {

CrashGuard* current = nullptr;

// The file name of the module whose code raised the exception.
std::u16string ModuleAt(const void* address) {
  HMODULE module = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          static_cast<LPCWSTR>(address), &module)) {
    return {};
  }
  return std::u16string(FileNameOf(ModuleFileName(module)));
}

}  // namespace

CrashGuard::CrashGuard(ConversionRun& run, Report report)
    : run_(run), report_(std::move(report)), runThread_(GetCurrentThreadId()), outer_(current) {
  current = this;
  previous_ = SetUnhandledExceptionFilter(&CrashGuard::Filter);
}

CrashGuard::~CrashGuard() {
  SetUnhandledExceptionFilter(previous_);
  current = outer_;
}

LONG WINAPI CrashGuard::Filter(EXCEPTION_POINTERS* exception) {
  CrashGuard* guard = current;
  if (guard == nullptr) return EXCEPTION_CONTINUE_SEARCH;
  if (!guard->run_.IsConverting()) {
    return guard->previous_ != nullptr ? guard->previous_(exception) : EXCEPTION_CONTINUE_SEARCH;
  }
  // A second fault (another thread, or the report itself faulting on what
  // the first one broke) only ends the process.
  static std::atomic<bool> reporting{false};
  if (reporting.exchange(true)) TerminateProcess(GetCurrentProcess(), kExitCode);

  // The incomplete file first, before anything that could fail: on the run's
  // own thread the run is stopped inside the library. (From another thread
  // the file vanishes with the process, as a killed run's does.)
  if (GetCurrentThreadId() == guard->runThread_) guard->run_.AbandonOutputNow();
  try {
    const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
    guard->report_(RunCrash{.code = static_cast<std::uint32_t>(record.ExceptionCode),
                            .module = ModuleAt(record.ExceptionAddress),
                            .project = guard->run_.CurrentProject()});
  } catch (...) {
    // Nothing sensible is left to tell it with.
  }
  TerminateProcess(GetCurrentProcess(), kExitCode);
  return EXCEPTION_EXECUTE_HANDLER;  // not reached
}
