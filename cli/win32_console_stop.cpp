#include "cli/win32_console_stop.h"

namespace {

// The handler is a plain function the system calls on a thread of its own.
std::atomic<ConsoleStop*> current{nullptr};

// What the system leaves a process after a close, logoff or shutdown event
// is about five seconds.
constexpr DWORD kCleanUpWaitMilliseconds = 4000;

}  // namespace

ConsoleStop::ConsoleStop()
    : requested_(CreateEventW(nullptr, TRUE, FALSE, nullptr)), idle_(CreateEventW(nullptr, TRUE, TRUE, nullptr)) {
  current = this;
  SetConsoleCtrlHandler(&ConsoleStop::OnControl, TRUE);
}

ConsoleStop::~ConsoleStop() {
  SetConsoleCtrlHandler(&ConsoleStop::OnControl, FALSE);
  current = nullptr;
}

void ConsoleStop::Request(Cause cause) {
  Cause none = Cause::kNone;
  cause_.compare_exchange_strong(none, cause);
  SetEvent(requested_.get());
}

ConsoleStop::Busy::Busy(ConsoleStop& stop) : stop_(stop) { ResetEvent(stop_.idle_.get()); }
ConsoleStop::Busy::~Busy() { SetEvent(stop_.idle_.get()); }

BOOL WINAPI ConsoleStop::OnControl(DWORD event) {
  ConsoleStop* stop = current.load();
  if (stop == nullptr) return FALSE;
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      stop->Request(Cause::kInterrupted);
      return TRUE;  // the run stops at its next point and cleans up
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      stop->Request(Cause::kSessionEnding);
      WaitForSingleObject(stop->idle_.get(), kCleanUpWaitMilliseconds);
      return TRUE;
    default:
      return FALSE;
  }
}
