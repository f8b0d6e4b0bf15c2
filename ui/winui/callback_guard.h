// The one exception guard of every window and subclass procedure: no C++
// exception may cross the system's code that calls them. An exception is
// shown by the application's error display, through the form at the top of
// the window's hierarchy; the window stays usable.
#pragma once

#include <windows.h>

#include <exception>

namespace winui {

// Sent to the top-level form with the address of an std::exception_ptr in
// lParam; the form shows it.
inline constexpr UINT kShowExceptionMessage = WM_APP + 1;

// The private messages a program's own forms define start here, clear of
// winui's own above (a form that took WM_APP + 1 for itself would swallow the
// errors its handlers report).
inline constexpr UINT kFirstFormMessage = WM_APP + 64;

// Hands `error` to the form at the top of `window`'s hierarchy; never throws.
void ReportCallbackException(HWND window, const std::exception_ptr& error) noexcept;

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
