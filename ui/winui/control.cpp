#include "ui/winui/control.h"

#include <stdexcept>

#include "ui/winui/dpi.h"

namespace winui {

void Control::CreateHandle(HWND parent, const wchar_t* windowClass, std::wstring_view text, DWORD style, DWORD exStyle,
                           int id, UINT dpi, HFONT font) {
  id_ = id;
  handle_ = CreateWindowExW(exStyle, windowClass, std::wstring(text).c_str(), style | WS_CHILD | WS_CLIPSIBLINGS,
                            Scale(design_.left, dpi), Scale(design_.top, dpi), Scale(design_.width, dpi),
                            Scale(design_.height, dpi), parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                            reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)), nullptr);
  if (handle_ == nullptr) throw std::runtime_error("A control of the window could not be created");
  SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

void Control::ApplyDpi(UINT dpi, HFONT font) {
  SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  SetWindowPos(handle_, nullptr, Scale(design_.left, dpi), Scale(design_.top, dpi), Scale(design_.width, dpi),
               Scale(design_.height, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(handle_, nullptr, TRUE);
}

void Control::SetVisible(bool visible) { ShowWindow(handle_, visible ? SW_SHOWNA : SW_HIDE); }

bool Control::Visible() const { return (GetWindowLongW(handle_, GWL_STYLE) & WS_VISIBLE) != 0; }

std::wstring Control::Text() const {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(handle_)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(handle_, text.data(), static_cast<int>(text.size()))));
  return text;
}

void Control::SetText(std::wstring_view text) { SetWindowTextW(handle_, std::wstring(text).c_str()); }

}  // namespace winui
