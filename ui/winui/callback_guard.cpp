#include "ui/winui/callback_guard.h"

namespace winui {
namespace {

// The error being handed to a form, while ReportCallbackException's message
// is on its way: only this thread's own report can be taken, whatever the
// message's parameters say.
thread_local const std::exception_ptr* reported = nullptr;

}  // namespace

void ReportCallbackException(HWND window, const std::exception_ptr& error) noexcept {
  HWND root = GetAncestor(window, GA_ROOT);
  if (root == nullptr) root = window;
  // A form of another thread could not take the error from this one.
  if (GetWindowThreadProcessId(root, nullptr) != GetCurrentThreadId()) return;
  const std::exception_ptr* const outer = reported;
  reported = &error;
  SendMessageW(root, kShowExceptionMessage, 0, 0);
  reported = outer;
}

std::exception_ptr TakeReportedException() noexcept {
  const std::exception_ptr* const error = reported;
  reported = nullptr;
  return error != nullptr ? *error : nullptr;
}

}  // namespace winui
