// The one exception guard of every window and subclass procedure: no C++
// exception may cross the system's code that calls them. An exception is
// shown by the application's error display, through the form at the top of
// the window's hierarchy; the window stays usable.
#pragma once

#include <windows.h>

#include <exception>

namespace winui {

// Sent by ReportCallbackException to the top-level form, which then takes the
// error with TakeReportedException. The message carries no data: any program
// on the desktop can send or post it, and a form that finds no error waiting
// on its own thread does nothing.
inline constexpr UINT kShowExceptionMessage = WM_APP + 1;

// The private messages a program's own forms define start here, clear of
// winui's own above (a form that took WM_APP + 1 for itself would swallow the
// errors its handlers report).
inline constexpr UINT kFirstFormMessage = WM_APP + 64;

// Hands `error` to the form at the top of `window`'s hierarchy, which must
// belong to this thread; never throws.
void ReportCallbackException(HWND window, const std::exception_ptr& error) noexcept;

// The error ReportCallbackException is handing over on this thread, once;
// null when there is none (kShowExceptionMessage came from elsewhere).
std::exception_ptr TakeReportedException() noexcept;

// Runs the body of a window procedure for `window`; on an exception the
// result is 0.
template <typename Body>
LRESULT GuardedCallback(HWND window, Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    ReportCallbackException(window, std::current_exception());
    return 0;
  }
}

}  // namespace winui
