// A child control placed by a layout given in 96-DPI pixels and scaled to
// the DPI of its window's monitor. The parent window destroys the handle.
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
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  HWND Handle() const { return handle_; }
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
  DesignBounds design_;

 private:
  HWND handle_ = nullptr;
  int id_ = 0;
};

}  // namespace winui
