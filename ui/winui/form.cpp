#include "ui/winui/form.h"

#include <shellapi.h>

#include <algorithm>

#include <stdexcept>

#include "ui/winui/application.h"
#include "ui/winui/callback_guard.h"
#include "ui/winui/dpi.h"
#include "ui/winui/dropped_files.h"
#include "ui/winui/window_class.h"

namespace winui {
namespace {

constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_APPWINDOW;
constexpr UINT kDpiChanged = 0x02E0;  // WM_DPICHANGED

}  // namespace

Form::Form(Application& application, FormLayout layout) : application_(application), layout_(std::move(layout)) {}

Form::~Form() { Destroy(); }

HFONT Form::MakeFont() const {
  HFONT font = CreateFontW(-Scale(layout_.fontHeight, dpi_), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                           layout_.fontFace.c_str());
  if (font == nullptr) throw std::runtime_error("The window's font could not be made");
  return font;
}

void Form::CreateHandle() {
  HINSTANCE instance = application_.Instance();
  RegisterWindowClass(instance, {kFormClassName, &Form::WindowProc, layout_.iconId},
                      "The window class could not be registered");
  dpi_ = DpiOfSystem();
  SIZE size =
      WindowSizeForClient(Scale(layout_.clientWidth, dpi_), Scale(layout_.clientHeight, dpi_), kStyle, kExStyle, dpi_);
  RECT work{0, 0, 1024, 768};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int left = work.left + std::max(0L, (work.right - work.left - size.cx) / 2);
  const int top = work.top + std::max(0L, (work.bottom - work.top - size.cy) / 2);
  handle_ = CreateWindowExW(kExStyle, kFormClassName, layout_.caption.c_str(), kStyle, left, top, size.cx, size.cy,
                            nullptr, nullptr, instance, this);
  if (handle_ == nullptr) throw std::runtime_error("The main window could not be created");

  // The monitor the window landed on decides its DPI (per-monitor aware).
  const UINT windowDpi = MonitorDpi();
  if (windowDpi != dpi_) {
    dpi_ = windowDpi;
    size = WindowSizeForClient(Scale(layout_.clientWidth, dpi_), Scale(layout_.clientHeight, dpi_), kStyle, kExStyle,
                               dpi_);
    SetWindowPos(handle_, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  font_.reset(MakeFont());
  CreateControls();
  DragAcceptFiles(handle_, TRUE);
  Guarded([this] { OnCreate(); });
}

void Form::Show(int showCommand) {
  ShowWindow(handle_, showCommand);
  UpdateWindow(handle_);
}

// The window's last message, WM_NCDESTROY, lets go of the Form (and the
// Form of the window).
void Form::Destroy() {
  if (handle_ != nullptr) DestroyWindow(handle_);
}

void Form::OnClose() { application_.Terminate(); }

void Form::OnEndSession() { application_.Terminate(); }

void Form::Guarded(const std::function<void()>& handler) noexcept {
  try {
    handler();
  } catch (...) {
    application_.ShowException(std::current_exception());
  }
}

bool Form::OnCommand(int id, int notification, HWND control) {
  if (notification != BN_CLICKED || control == nullptr) return false;
  const auto handler = clicks_.find(id);
  if (handler == clicks_.end()) return false;
  const std::function<void()> click = handler->second;  // survives a change of the map
  click();
  return true;
}

LRESULT Form::OnCtlColor(HDC dc) {
  SetBkColor(dc, RGB(255, 255, 255));
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
}

// The handle may come from another program and mean nothing here: it is read
// only as far as it is a dropped-files block of this program.
void Form::OnDropFiles(HDROP drop) {
  if (const auto paths = TakeDroppedFiles(drop)) OnDropFiles(*paths);
}

// Only the error this thread's own report is handing over: the message itself
// may come from anywhere, with anything in its parameters. (InSendMessage
// would not do: it is also true for a report made while this thread handles
// a message another thread sent.)
void Form::OnShowException() noexcept {
  if (const std::exception_ptr error = TakeReportedException()) application_.ShowException(error);
}

UINT Form::MonitorDpi() const { return DpiOfWindow(handle_); }

// The message's DPI and suggested rectangle are not read: any program can
// send or post WM_DPICHANGED, with a pointer that means nothing here. The DPI
// comes from the system, and the window keeps its top-left corner and takes
// the size of the layout at that DPI.
void Form::OnDpiChanged() {
  const UINT dpi = MonitorDpi();
  if (dpi == dpi_ || dpi == 0) return;
  dpi_ = dpi;
  // New, then old: every control has the new font before the old one is
  // deleted. Should placing a control fail, the old font is left to the
  // controls that still use it.
  GdiObject<HFONT> font(MakeFont());
  const HFONT old = font_.release();
  font_.reset(font.release());
  for (Control* control : controls_) control->ApplyDpi(dpi_, font_.get());
  DeleteObject(old);
  // The client area must be the layout's exactly; the frame is taken as it
  // is now drawn.
  RECT window, client;
  GetWindowRect(handle_, &window);
  GetClientRect(handle_, &client);
  const int frameWidth = (window.right - window.left) - client.right;
  const int frameHeight = (window.bottom - window.top) - client.bottom;
  SetWindowPos(handle_, nullptr, window.left, window.top, Scale(layout_.clientWidth, dpi_) + frameWidth,
               Scale(layout_.clientHeight, dpi_) + frameHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(handle_, nullptr, TRUE);
}

LRESULT Form::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam))) return 0;
      break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      return OnCtlColor(reinterpret_cast<HDC>(wParam));
    case WM_DROPFILES:
      OnDropFiles(reinterpret_cast<HDROP>(wParam));
      return 0;
    case WM_CLOSE:
      OnClose();  // the window itself lives until the program destroys it
      return 0;
    case WM_QUERYENDSESSION:
      return OnQueryEndSession() ? TRUE : FALSE;
    case WM_ENDSESSION:
      if (wParam) OnEndSession();  // FALSE: the session goes on after all
      return 0;
    case kDpiChanged:
      OnDpiChanged();
      return 0;
    case kShowExceptionMessage:
      OnShowException();
      return 0;
    default:
      break;
  }
  return DefWindowProcW(handle_, message, wParam, lParam);
}

// The Form comes with WM_NCCREATE, the first message of the window, as the
// creation parameter of CreateWindowExW; every later message finds it there,
// up to WM_NCDESTROY, the last, where window and Form let go of each other.
LRESULT CALLBACK Form::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* form = static_cast<Form*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
    form->handle_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
  }
  auto* form = reinterpret_cast<Form*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (form == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    form->handle_ = nullptr;
    return DefWindowProcW(window, message, wParam, lParam);
  }
  return GuardedCallback(window, [&] { return form->HandleMessage(message, wParam, lParam); });
}

}  // namespace winui
