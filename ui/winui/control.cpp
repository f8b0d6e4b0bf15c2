/*
 * Ties a C++ object to one child window, from creation to WM_NCDESTROY. CreateHandle makes the
 * window, and one of two static procedures then finds the object again and passes messages to the
 * virtual HandleMessage inside an exception guard. Which procedure it is also decides where
 * unhandled messages go. A null handle means that there is no window, so the methods that use it
 * need CreateHandle to have succeeded first.
 */
#include "ui/winui/control.h"

#include <commctrl.h>

#include <stdexcept>

#include "ui/winui/callback_guard.h"
#include "ui/winui/dpi.h"

namespace winui {
namespace {

// Windows identifies a subclass by procedure and id together, so setting and removing must use the
// same pair.
constexpr UINT_PTR kSubclassId = 1;

}  // namespace

Control::~Control() {
  if (handle_ != nullptr) DestroyWindow(handle_);
}

void Control::CreateHandle(HWND parent, const wchar_t* windowClass, std::wstring_view text, DWORD style, DWORD exStyle,
                           int id, UINT dpi, HFONT font) {
  id_ = id;
  // For a child window the menu parameter carries the control id. The last argument is how
  // WindowProc receives the object.
  HWND window = CreateWindowExW(exStyle, windowClass, std::wstring(text).c_str(), style | WS_CHILD | WS_CLIPSIBLINGS,
                                Scale(design_.left, dpi), Scale(design_.top, dpi), Scale(design_.width, dpi),
                                Scale(design_.height, dpi), parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)), this);
  if (window == nullptr) throw std::runtime_error("A control of the window could not be created");
  // A class of this layer took the object at WM_NCCREATE (Control::WindowProc);
  // a class of the system's is subclassed now.
  if (handle_ == nullptr) {
    if (!SetWindowSubclass(window, &Control::SubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this))) {
      // The handle is not stored yet, so the destructor would not destroy this window.
      DestroyWindow(window);
      throw std::runtime_error("A control of the window could not be created");
    }
    handle_ = window;
    subclassed_ = true;
  }
  SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

// A subclassed window must go on to the system control's own procedure; DefWindowProcW would
// bypass its painting and input.
LRESULT Control::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return subclassed_ ? DefSubclassProc(handle_, message, wParam, lParam)
                     : DefWindowProcW(handle_, message, wParam, lParam);
}

LRESULT CALLBACK Control::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* control = static_cast<Control*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
    // Stored before the message is handled below, because HandleMessage uses the handle while
    // CreateWindowExW is still running.
    control->handle_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(control));
  }
  auto* control = reinterpret_cast<Control*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (control == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  // The object is detached first and this last message skips HandleMessage, so nothing reaches the
  // object through a dead window.
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    control->handle_ = nullptr;
    return DefWindowProcW(window, message, wParam, lParam);
  }
  return GuardedCallback(window, [&] { return control->HandleMessage(message, wParam, lParam); });
}

LRESULT CALLBACK Control::SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                       DWORD_PTR self) {
  auto* control = reinterpret_cast<Control*>(self);
  if (message == WM_NCDESTROY) {
    // A subclass has to be removed before its window is gone; DefSubclassProc still passes this
    // message on.
    RemoveWindowSubclass(window, &Control::SubclassProc, kSubclassId);
    control->handle_ = nullptr;
    return DefSubclassProc(window, message, wParam, lParam);
  }
  return GuardedCallback(window, [&] { return control->HandleMessage(message, wParam, lParam); });
}

void Control::ApplyDpi(UINT dpi, HFONT font) {
  SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  // Bounds are computed from the 96-DPI design each time, not from the current size, so rounding
  // does not add up over several DPI changes.
  SetWindowPos(handle_, nullptr, Scale(design_.left, dpi), Scale(design_.top, dpi), Scale(design_.width, dpi),
               Scale(design_.height, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(handle_, nullptr, TRUE);
}

void Control::SetVisible(bool visible) { ShowWindow(handle_, visible ? SW_SHOWNA : SW_HIDE); }

// Reads the control's own style bit, which stays set while the parent is hidden; IsWindowVisible
// would say false then.
bool Control::Visible() const { return (GetWindowLongW(handle_, GWL_STYLE) & WS_VISIBLE) != 0; }

std::wstring Control::Text() const {
  // One extra place holds the terminating NUL: for "Stop" the buffer has 5 characters and is then
  // cut to the 4 copied. The reported length may exceed the real one, so the copied count decides.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(handle_)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(handle_, text.data(), static_cast<int>(text.size()))));
  return text;
}

void Control::SetText(std::wstring_view text) { SetWindowTextW(handle_, std::wstring(text).c_str()); }

}  // namespace winui
