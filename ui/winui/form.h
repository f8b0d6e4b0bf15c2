// A top-level window with a fixed single border, a client area given in
// 96-DPI pixels, white background and one font for every control. The window
// procedure finds its Form at WM_NCCREATE, hands each message to a named
// handler and lets go of the Form at WM_NCDESTROY; an exception from a
// handler is shown by the application's error display and the window stays
// usable. Messages may come from any program on the desktop: a handler
// trusts no pointer or handle in them that the system does not check.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <exception>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ui/winui/control.h"
#include "ui/winui/scoped_gdi.h"

namespace winui {

class Application;

// The window class of every form: what another program (a second start of
// this one) looks for to find a form.
inline constexpr wchar_t kFormClassName[] = L"WinuiForm";

struct FormLayout {
  std::wstring caption;
  int clientWidth, clientHeight;  // pixels at 96 DPI
  std::wstring fontFace;
  int fontHeight;  // character height in pixels at 96 DPI
  int iconId = 0;  // the program's icon among its resources (large and small), 0 for the system's
};

class Form {
 public:
  Form(Application& application, FormLayout layout);
  virtual ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  // Creates the window and its controls, then calls OnCreate. The window is
  // not shown yet.
  void CreateHandle();
  void Show(int showCommand);
  // Destroys the window and its controls' windows. The most derived form
  // calls it in its destructor, before its members go, so that the window's
  // last messages find the whole form; ~Form calls it too.
  void Destroy();
  HWND Handle() const { return handle_; }  // null once the window is destroyed
  UINT Dpi() const { return dpi_; }
  HFONT Font() const { return font_.get(); }
  Application& App() { return application_; }
  const Application& App() const { return application_; }

 protected:
  virtual void CreateControls() = 0;
  virtual void OnCreate() {}
  // The window was closed by the user; the default requests termination.
  virtual void OnClose();
  virtual void OnDropFiles(const std::vector<std::wstring>& paths) { (void)paths; }
  // The user logs off or the system shuts down: the session ends once
  // OnEndSession returns, and the process may be ended at any moment after.
  // The default agrees to end and requests termination.
  virtual bool OnQueryEndSession() { return true; }
  virtual void OnEndSession();
  // The DPI of the monitor the window is on now, as the system tells it
  // (tests answer another).
  virtual UINT MonitorDpi() const;

  // Every control is placed again when the window moves to a monitor of
  // another DPI.
  void Place(Control& control) { controls_.push_back(&control); }
  void OnClick(const Control& control, std::function<void()> handler) { clicks_[control.Id()] = std::move(handler); }
  // Runs `handler`, showing any exception it throws (for handlers called
  // from outside this window's procedure, e.g. a subclassed control).
  void Guarded(const std::function<void()>& handler) noexcept;

  // One case per message this window handles, each a call of its handler.
  virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // The message handlers; false when the default procedure is to run.
  bool OnCommand(int id, int notification, HWND control);
  LRESULT OnCtlColor(HDC dc);
  void OnDropFiles(HDROP drop);
  void OnDpiChanged();
  void OnShowException() noexcept;
  HFONT MakeFont() const;

  Application& application_;
  FormLayout layout_;
  HWND handle_ = nullptr;
  GdiObject<HFONT> font_;
  UINT dpi_ = 96;
  std::vector<Control*> controls_;
  std::map<int, std::function<void()>> clicks_;
};

}  // namespace winui
