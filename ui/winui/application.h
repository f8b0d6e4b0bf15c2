// The application object: title, main window, message loop, handling of
// pending events, termination, and the default error display for exceptions
// that reach a window procedure.
#pragma once

#include <windows.h>

#include <exception>
#include <functional>
#include <string>

namespace winui {

class UserDialogs;

class Application {
 public:
  // Initialises common controls and reads the title from the program file.
  explicit Application(HINSTANCE instance, UserDialogs& dialogs);
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  HINSTANCE Instance() const { return instance_; }
  const std::wstring& Title() const { return title_; }
  UserDialogs& Dialogs() { return *dialogs_; }

  // The main window owns the taskbar button; keyboard navigation (Tab) runs
  // through it.
  void SetMainWindow(HWND window) { mainWindow_ = window; }
  HWND MainWindow() const { return mainWindow_; }

  // Handles messages until termination is requested.
  void Run();
  // Handles every pending message and returns; a WM_QUIT among them requests
  // termination (it is not lost: Run then ends at once).
  void ProcessMessages();
  // Handles the messages other threads (other programs) have sent and are
  // waiting on, and only those: this thread's posted messages and input wait
  // for the message loop.
  static void HandleSentMessages();
  // Requests termination: Run ends once control is back in the message loop.
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }

  // The default error display, captioned with the title; never throws.
  void ShowException(const std::exception_ptr& error) noexcept;
  // Lines shown below the error's text (for example the file it concerns);
  // empty for none.
  using ErrorDetails = std::function<std::wstring(const std::exception_ptr&)>;
  void SetErrorDetails(ErrorDetails details) { errorDetails_ = std::move(details); }

 private:
  void Dispatch(MSG& message);

  HINSTANCE instance_;
  UserDialogs* dialogs_;
  std::wstring title_;
  HWND mainWindow_ = nullptr;
  bool terminated_ = false;
  ErrorDetails errorDetails_;
};

}  // namespace winui
