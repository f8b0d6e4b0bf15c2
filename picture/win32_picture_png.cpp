#include "picture/win32_picture_png.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "picture/map_figures.h"
#include "picture/png_file.h"

namespace {

// The face the labels are drawn in: in every Windows, and in Wine.
constexpr wchar_t kFontFace[] = L"Tahoma";

[[noreturn]] void Fail(const char* step, DWORD code) {
  char text[128];
  std::snprintf(text, sizeof text, "The picture could not be made: %s failed (%lu)", step,
                static_cast<unsigned long>(code));
  throw std::runtime_error(text);
}

struct DeleteObjectOf {
  void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
struct DeleteDcOf {
  void operator()(HDC dc) const { DeleteDC(dc); }
};
using Bitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, DeleteObjectOf>;
using Font = std::unique_ptr<std::remove_pointer_t<HFONT>, DeleteObjectOf>;
using MemoryDc = std::unique_ptr<std::remove_pointer_t<HDC>, DeleteDcOf>;

Font LabelFont(std::int32_t height) {
  return Font(CreateFontW(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_SWISS, kFontFace));
}

class FontSelection {
 public:
  FontSelection(HDC dc, HFONT font) : dc_(dc), old_(font != nullptr ? SelectObject(dc, font) : nullptr) {}
  ~FontSelection() {
    if (old_ != nullptr) SelectObject(dc_, old_);
  }
  FontSelection(const FontSelection&) = delete;
  FontSelection& operator=(const FontSelection&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

UINT AlignmentOf(LabelAlignment alignment) {
  switch (alignment) {
    case LabelAlignment::kCentre:
      return DT_CENTER;
    case LabelAlignment::kRight:
      return DT_RIGHT;
    case LabelAlignment::kLeft:
      break;
  }
  return DT_LEFT;
}

RECT BoxOf(const PictureLabel& label, std::int32_t height) {
  LONG left = label.x;
  if (label.alignment == LabelAlignment::kCentre) left -= label.maxWidth / 2;
  if (label.alignment == LabelAlignment::kRight) left -= label.maxWidth;
  return RECT{left, label.y, left + label.maxWidth, label.y + height};
}

// Draws each label onto the picture's pixels through a bitmap of the
// system's the size of the label's box (24 bits, rows top-down, as the
// picture holds them): the box's pixels go in, the text is drawn over them
// (clipped to the box, as on the whole picture), and they come back. The
// picture itself is never copied whole.
void DrawLabels(MapPictureResult& picture) {
  PictureImage& image = picture.image;
  const MemoryDc dc(CreateCompatibleDC(nullptr));
  if (!dc) Fail("CreateCompatibleDC", GetLastError());
  const Font font = LabelFont(picture.fontHeight);
  // Selected for the loop and deselected before it is deleted, also when a
  // label's bitmap cannot be made (a font deleted while selected is never
  // released).
  const FontSelection selection(dc.get(), font.get());
  SetBkMode(dc.get(), TRANSPARENT);
  const std::int32_t boxHeight = LabelBoxHeight(picture.fontHeight);
  for (const PictureLabel& label : picture.labels) {
    const RECT box = BoxOf(label, boxHeight);
    const LONG width = box.right - box.left;
    const LONG height = box.bottom - box.top;
    // The part of the box on the picture.
    const LONG left = std::max<LONG>(box.left, 0);
    const LONG top = std::max<LONG>(box.top, 0);
    const LONG right = std::min<LONG>(box.right, image.width());
    const LONG bottom = std::min<LONG>(box.bottom, image.height());
    if (width <= 0 || height <= 0 || left >= right || top >= bottom) continue;

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const Bitmap bitmap(CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || bits == nullptr) Fail("CreateDIBSection", GetLastError());
    const auto stride = static_cast<std::size_t>((3 * width + 3) & ~3);
    auto* const boxPixels = static_cast<std::uint8_t*>(bits);
    std::memset(boxPixels, 0xFF, stride * static_cast<std::size_t>(height));  // white beyond the picture
    const auto rowBytes = static_cast<std::size_t>(3 * (right - left));
    const auto inBox = [&](LONG y) {
      return boxPixels + static_cast<std::size_t>(y - box.top) * stride + 3 * static_cast<std::size_t>(left - box.left);
    };
    for (LONG y = top; y < bottom; ++y) std::memcpy(inBox(y), image.PixelAddress(left, y), rowBytes);

    const HGDIOBJ oldBitmap = SelectObject(dc.get(), bitmap.get());
    SetTextColor(dc.get(), RGB(label.colour.red, label.colour.green, label.colour.blue));
    RECT drawn{0, 0, width, height};
    DrawTextW(dc.get(), reinterpret_cast<const wchar_t*>(label.text.c_str()), static_cast<int>(label.text.size()),
              &drawn, AlignmentOf(label.alignment) | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    GdiFlush();
    SelectObject(dc.get(), oldBitmap);
    for (LONG y = top; y < bottom; ++y) std::memcpy(image.PixelAddress(left, y), inBox(y), rowBytes);
  }
}

}  // namespace

std::string EncodePicturePng(MapPictureResult& picture) {
  if (picture.image.width() <= 0 || picture.image.height() <= 0) throw std::runtime_error("The picture has no pixels");
  DrawLabels(picture);
  std::vector<PngText> texts;
  if (!picture.figures.empty()) texts.push_back({kFiguresKeyword, picture.figures});
  return PngFileOf(picture.image, texts, picture.deflatedRows);
}

std::int32_t DrawnLabelWidth(std::u16string_view text, std::int32_t fontHeight) {
  const MemoryDc dc(CreateCompatibleDC(nullptr));
  if (!dc) Fail("CreateCompatibleDC", GetLastError());
  const Font font = LabelFont(fontHeight);
  const FontSelection selection(dc.get(), font.get());
  SIZE size{};
  if (!GetTextExtentPoint32W(dc.get(), reinterpret_cast<const wchar_t*>(text.data()), static_cast<int>(text.size()),
                             &size)) {
    Fail("GetTextExtentPoint32W", GetLastError());
  }
  return size.cx;
}
