// A child control placed by a layout given in 96-DPI pixels and scaled to
// the DPI of its window's monitor.
//
// The control's window lives no longer than the object: the object destroys
// it, unless the parent window went first and took it along (the object
// then learns so at WM_NCDESTROY, the window's last message). Every message
// in between passes through HandleMessage: from the window's first message
// for a window class of this layer, whose procedure is Control::WindowProc
// and which gets the object as the creation parameter of CreateWindowExW,
// and from the moment CreateWindowExW returns for the system's classes
// (subclassed then: they take no such parameter).
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace winui {

struct DesignBounds {
  int left, top, width, height;  // pixels at 96 DPI
};

class Control {
 public:
  explicit Control(DesignBounds bounds) : design_(bounds) {}
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  HWND Handle() const { return handle_; }  // null once the window is destroyed
  int Id() const { return id_; }
  const DesignBounds& Design() const { return design_; }

  // Moves and sizes the control for `dpi` and gives it `font`.
  virtual void ApplyDpi(UINT dpi, HFONT font);
  void SetVisible(bool visible);
  bool Visible() const;
  std::wstring Text() const;
  void SetText(std::wstring_view text);

 protected:
  void CreateHandle(HWND parent, const wchar_t* windowClass, std::wstring_view text, DWORD style, DWORD exStyle, int id,
                    UINT dpi, HFONT font);
  // A message of the control's window; the default hands it to the window
  // class's own procedure. (While ~Control destroys the window, its
  // messages reach Control's own: the derived parts are gone then.)
  virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // The procedure of a window class of this layer.
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  DesignBounds design_;

 private:
  static LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                       DWORD_PTR self);

  HWND handle_ = nullptr;
  int id_ = 0;
  bool subclassed_ = false;  // a window of the system's classes
};

}  // namespace winui
