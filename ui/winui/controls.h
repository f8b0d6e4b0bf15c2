// The controls of the main window: label, picture, push button, list with
// multiple selection, progress bar.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/winui/control.h"
#include "ui/winui/scoped_gdi.h"

namespace winui {

// Static text. A word-wrapped label keeps its size; an auto-sized one takes
// the size of its text whenever the text changes (of one space when empty).
class Label : public Control {
 public:
  enum class Sizing { kWordWrap, kAutoSize };
  Label(DesignBounds bounds, Sizing sizing) : Control(bounds), sizing_(sizing) {}
  void Create(HWND parent, int id, std::wstring_view text, UINT dpi, HFONT font);
  void SetCaption(std::wstring_view text);
  void ApplyDpi(UINT dpi, HFONT font) override;

 private:
  void FitToText();
  Sizing sizing_;
};

// A picture with alpha, drawn unscaled from the control's top-left corner
// onto the window's background.
class Picture : public Control {
 public:
  using Control::Control;
  void Create(HWND parent, int id, UINT dpi);
  // Pixels are 0xAARRGGBB, not premultiplied, row after row from the top.
  void SetPixels(int width, int height, const std::vector<std::uint32_t>& argb);

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Paint(HDC dc) const;
  GdiObject<HBITMAP> bitmap_;
  int width_ = 0, height_ = 0;
};

class Button : public Control {
 public:
  using Control::Control;
  void Create(HWND parent, int id, std::wstring_view caption, UINT dpi, HFONT font);
  void Click() const;  // as if the user pressed it
};

// A check box that turns on and off when clicked (its click also reaches the
// form's click handler).
class CheckBox : public Control {
 public:
  using Control::Control;
  void Create(HWND parent, int id, std::wstring_view caption, UINT dpi, HFONT font);
  bool Checked() const;
  void SetChecked(bool checked);
};

struct ShiftState {
  bool shift = false, control = false, alt = false;
};

// A list of wide strings, unsorted, several entries selectable (a click
// selects one, Shift and Ctrl extend).
class ListBox : public Control {
 public:
  using KeyHandler = std::function<void(WORD& key, ShiftState shift)>;
  ListBox(DesignBounds bounds, int itemHeight) : Control(bounds), itemHeight_(itemHeight) {}
  void Create(HWND parent, int id, UINT dpi, HFONT font);
  void ApplyDpi(UINT dpi, HFONT font) override;
  // Called for every key pressed in the list (with or without Alt) before
  // the list's own handling; setting the key to 0 suppresses that handling.
  void OnKeyDown(KeyHandler handler) { keyHandler_ = std::move(handler); }

  int Count() const;
  std::wstring Item(int index) const;
  void Add(std::wstring_view text);
  void Delete(int index);
  bool Selected(int index) const;
  void SetSelected(int index, bool selected);

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  int itemHeight_;
  KeyHandler keyHandler_;
};

class ProgressBar : public Control {
 public:
  using Control::Control;
  void Create(HWND parent, int id, UINT dpi);
  void SetRange(std::int32_t minimum, std::int32_t maximum);
  void SetStep(std::int32_t step);
  void SetPosition(std::int32_t position);
  std::int32_t Position() const;
  std::int32_t Minimum() const;
  std::int32_t Maximum() const;
  std::int32_t Step() const;
};

}  // namespace winui
