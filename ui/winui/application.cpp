/*
 * Runs the thread's message loop and shows errors in a message box. Run and ProcessMessages share
 * one dispatch path and one termination flag, so a request made in either, or by a handler, stops
 * both.
 */
#include "ui/winui/application.h"

#include <commctrl.h>

#include "ui/winui/application_title.h"
#include "ui/winui/error_display.h"
#include "ui/winui/user_dialogs.h"
#include "win32/win32_module_path.h"
#include "win32/win32_text.h"

namespace winui {

Application::Application(HINSTANCE instance, UserDialogs& dialogs)
    : instance_(instance), dialogs_(&dialogs), title_(ApplicationTitleFromPath(WideFromU16(ModuleFileName(nullptr)))) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);
}

void Application::Dispatch(MSG& message) {
  // IsDialogMessageW handles Tab and the other dialog keys itself; a message it has handled must
  // not be dispatched a second time.
  if (mainWindow_ != nullptr && IsDialogMessageW(mainWindow_, &message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

void Application::Run() {
  MSG message;
  while (!terminated_) {
    const BOOL result = GetMessageW(&message, nullptr, 0, 0);
    // GetMessageW gives 0 for WM_QUIT and -1 for a failure; testing it as a plain BOOL would take
    // -1 for a message.
    if (result == 0 || result == -1) {
      terminated_ = true;
      break;
    }
    Dispatch(message);
  }
}

void Application::ProcessMessages() {
  MSG message;
  while (!terminated_ && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      terminated_ = true;
      break;
    }
    Dispatch(message);
  }
}

void Application::HandleSentMessages() {
  MSG message;
  // Peeking delivers waiting sent messages to their window procedures as a side effect;
  // PM_NOREMOVE leaves the queue untouched.
  PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
}

void Application::ShowException(const std::exception_ptr& error) noexcept {
  // Composing the text can itself throw, for example in the details callback, and this function is
  // noexcept.
  try {
    std::wstring text = ErrorDisplayText(ErrorTextOf(error));
    if (errorDetails_) {
      const std::wstring details = errorDetails_(error);
      if (!details.empty()) text += L"\r\n\r\n" + details;
    }
    dialogs_->ShowMessage(mainWindow_, text, title_, MB_ICONSTOP | MB_OK);
  } catch (...) {
    // Nothing sensible is left to show it with.
  }
}

}  // namespace winui
