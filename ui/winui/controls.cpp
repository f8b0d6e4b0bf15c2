/*
 * Wraps the static text, button, check box, list box and progress bar of Windows, and adds a
 * picture control with its own window class. Each Create picks a class and styles and leaves the
 * rest to Control::CreateHandle; after that the window itself holds the state, and the methods
 * mostly send it messages. Labels and lists add their own sizing after the common DPI step. Create
 * must come before the methods that talk to the window.
 */
#include "ui/winui/controls.h"

#include <commctrl.h>

#include <stdexcept>

#include "ui/winui/dpi.h"
#include "ui/winui/scoped_gdi.h"
#include "ui/winui/window_class.h"

namespace winui {

// --- Label

void Label::Create(HWND parent, int id, std::wstring_view text, UINT dpi, HFONT font) {
  const DWORD wrap = sizing_ == Sizing::kWordWrap ? SS_LEFT : SS_LEFTNOWORDWRAP;
  // SS_NOPREFIX shows an "&" in the text as it is instead of underlining the next character.
  CreateHandle(parent, L"STATIC", text, WS_VISIBLE | wrap | SS_NOPREFIX, 0, id, dpi, font);
  FitToText();
}

void Label::SetCaption(std::wstring_view text) {
  SetText(text);
  FitToText();
}

void Label::ApplyDpi(UINT dpi, HFONT font) {
  // The base call sets the font and restores the design size; fitting has to follow, since it
  // measures with the new font and replaces that size.
  Control::ApplyDpi(dpi, font);
  FitToText();
}

void Label::FitToText() {
  // A word-wrapped label keeps its design bounds, which give the text its width to wrap in.
  if (sizing_ != Sizing::kAutoSize) return;
  // An empty caption measures one space, as the label it stands for does.
  std::wstring text = Text();
  if (text.empty()) text = L" ";
  SIZE size{};
  TEXTMETRICW metrics{};
  {
    const WindowDC dc(Handle());
    // A fresh window DC does not carry the control's font, so it is selected for measuring. Being
    // declared after the DC, the selection ends before the DC goes.
    const SelectedObject font(dc.get(), reinterpret_cast<HGDIOBJ>(SendMessageW(Handle(), WM_GETFONT, 0, 0)));
    GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &size);
    GetTextMetricsW(dc.get(), &metrics);
  }
  // The width follows the text, the height is one line of the font, and the position stays.
  SetWindowPos(Handle(), nullptr, 0, 0, size.cx, metrics.tmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// --- Picture

namespace {

constexpr wchar_t kPictureClass[] = L"WinuiPicture";

}  // namespace

void Picture::Create(HWND parent, int id, UINT dpi) {
  // The class must exist before CreateHandle asks for a window of it. With Control::WindowProc as
  // its procedure, the window needs no subclassing.
  RegisterWindowClass(reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)),
                      {kPictureClass, &Control::WindowProc}, "The picture control could not be registered");
  CreateHandle(parent, kPictureClass, L"", WS_VISIBLE, 0, id, dpi, nullptr);
}

// Takes width * height pixels in 0xAARRGGBB form, rows from the top, and replaces the picture
// shown. The control itself is not resized.
void Picture::SetPixels(int width, int height, const std::vector<std::uint32_t>& argb) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr) throw std::runtime_error("The logo picture could not be made");
  // AlphaBlend wants colours premultiplied by alpha.
  auto* out = static_cast<std::uint32_t*>(bits);
  // Both limits are needed: a short vector must not be read past its end, nor a long one written
  // past the bitmap.
  for (std::size_t i = 0; i < argb.size() && i < static_cast<std::size_t>(width) * height; ++i) {
    const std::uint32_t a = argb[i] >> 24;
    // Adding 127 before dividing rounds to the nearest value: colour 200 at alpha 128 gives (25600
    // + 127) / 255 = 100.
    const auto premultiply = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    out[i] = a << 24 | premultiply(argb[i] >> 16 & 0xFF) << 16 | premultiply(argb[i] >> 8 & 0xFF) << 8 |
             premultiply(argb[i] & 0xFF);
  }
  // Replaced only once the new bitmap is filled, so a failed creation leaves the old picture and
  // its size in place.
  bitmap_.reset(bitmap);
  width_ = width;
  height_ = height;
  InvalidateRect(Handle(), nullptr, TRUE);
}

void Picture::Paint(HDC dc) const {
  if (bitmap_.get() == nullptr) return;
  const MemoryDC source(dc);
  // Declared after the memory DC, so the bitmap is deselected before that DC is destroyed.
  const SelectedObject bitmap(source.get(), bitmap_.get());
  // The constant alpha of 255 adds no fading of its own; only the alpha of each pixel counts.
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  AlphaBlend(dc, 0, 0, width_, height_, source.get(), 0, 0, width_, height_, blend);
}

LRESULT Picture::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return Control::HandleMessage(message, wParam, lParam);
  const PaintDC dc(Handle());
  Paint(dc.get());
  return 0;
}

// --- Button

void Button::Create(HWND parent, int id, std::wstring_view caption, UINT dpi, HFONT font) {
  CreateHandle(parent, L"BUTTON", caption, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, id, dpi, font);
}

// The message is sent, not posted, so the parent's click handling has run by the time this
// returns.
void Button::Click() const { SendMessageW(Handle(), BM_CLICK, 0, 0); }

// --- CheckBox

void CheckBox::Create(HWND parent, int id, std::wstring_view caption, UINT dpi, HFONT font) {
  CreateHandle(parent, L"BUTTON", caption, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, id, dpi, font);
}

bool CheckBox::Checked() const { return SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED; }

void CheckBox::SetChecked(bool checked) {
  SendMessageW(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// --- ListBox

void ListBox::Create(HWND parent, int id, UINT dpi, HFONT font) {
  // Without LBS_SORT new entries go to the end. LBS_NOINTEGRALHEIGHT keeps the list at its scaled
  // height instead of shrinking it to whole rows.
  CreateHandle(parent, L"LISTBOX", L"",
               WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_EXTENDEDSEL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
               WS_EX_CLIENTEDGE, id, dpi, font);
  SendMessageW(Handle(), LB_SETITEMHEIGHT, 0, Scale(itemHeight_, dpi));
}

void ListBox::ApplyDpi(UINT dpi, HFONT font) {
  Control::ApplyDpi(dpi, font);
  // The row height is separate from the control's bounds, so it has to be scaled anew for each
  // DPI.
  SendMessageW(Handle(), LB_SETITEMHEIGHT, 0, Scale(itemHeight_, dpi));
}

LRESULT ListBox::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // With Alt held a key arrives as WM_SYSKEYDOWN; it goes on to the list's
  // usual handling all the same (Alt+F4, the menu keys).
  if ((message == WM_KEYDOWN || message == WM_SYSKEYDOWN) && keyHandler_) {
    WORD key = static_cast<WORD>(wParam);
    // GetKeyState sets the top bit of a SHORT while a key is down, which makes the value negative.
    const ShiftState shift{GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_MENU) < 0};
    keyHandler_(key, shift);  // the form's handler shows its own errors
    // A handler that sets the key to 0 has used it up and the list does not see it; any other
    // value it leaves replaces the key pressed.
    if (key == 0) return 0;
    wParam = key;
  }
  return Control::HandleMessage(message, wParam, lParam);
}

int ListBox::Count() const { return static_cast<int>(SendMessageW(Handle(), LB_GETCOUNT, 0, 0)); }

// Throws for an index outside the list. The buffer has one place more than the text for the NUL
// that LB_GETTEXT writes.
std::wstring ListBox::Item(int index) const {
  const LRESULT length = SendMessageW(Handle(), LB_GETTEXTLEN, index, 0);
  if (length == LB_ERR) throw std::out_of_range("No such entry in the list");
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const LRESULT copied = SendMessageW(Handle(), LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
  text.resize(copied == LB_ERR ? 0 : static_cast<std::size_t>(copied));
  return text;
}

void ListBox::Add(std::wstring_view text) {
  const LRESULT result = SendMessageW(Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::wstring(text).c_str()));
  if (result == LB_ERR || result == LB_ERRSPACE) throw std::runtime_error("The list has no room for another entry");
}

// Later entries move up by one, so several deletions should run from the highest index down.
void ListBox::Delete(int index) { SendMessageW(Handle(), LB_DELETESTRING, index, 0); }

// An invalid index gives LB_ERR, which is -1, and so counts as not selected.
bool ListBox::Selected(int index) const { return SendMessageW(Handle(), LB_GETSEL, index, 0) > 0; }

// LB_SETSEL takes the flag first and the index second, the reverse of this method; an index of -1
// applies to the whole list.
void ListBox::SetSelected(int index, bool selected) { SendMessageW(Handle(), LB_SETSEL, selected, index); }

// --- ProgressBar

void ProgressBar::Create(HWND parent, int id, UINT dpi) {
  // Created without WS_VISIBLE, so the bar stays hidden until SetVisible(true).
  CreateHandle(parent, PROGRESS_CLASSW, L"", 0, 0, id, dpi, nullptr);
}

void ProgressBar::SetRange(std::int32_t minimum, std::int32_t maximum) {
  // The 32-bit message is used because PBM_SETRANGE holds only 16 bits for each limit.
  SendMessageW(Handle(), PBM_SETRANGE32, static_cast<WPARAM>(minimum), static_cast<LPARAM>(maximum));
}

void ProgressBar::SetStep(std::int32_t step) { SendMessageW(Handle(), PBM_SETSTEP, static_cast<WPARAM>(step), 0); }

// The bar limits a position to its current range, so set the range first.
void ProgressBar::SetPosition(std::int32_t position) {
  SendMessageW(Handle(), PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

std::int32_t ProgressBar::Position() const {
  return static_cast<std::int32_t>(SendMessageW(Handle(), PBM_GETPOS, 0, 0));
}

std::int32_t ProgressBar::Minimum() const {
  // TRUE asks for the low limit and FALSE for the high one.
  return static_cast<std::int32_t>(SendMessageW(Handle(), PBM_GETRANGE, TRUE, 0));
}

std::int32_t ProgressBar::Maximum() const {
  return static_cast<std::int32_t>(SendMessageW(Handle(), PBM_GETRANGE, FALSE, 0));
}

std::int32_t ProgressBar::Step() const {
  constexpr UINT kGetStep = WM_USER + 13;  // PBM_GETSTEP, common controls 6
  return static_cast<std::int32_t>(SendMessageW(Handle(), kGetStep, 0, 0));
}

}  // namespace winui
