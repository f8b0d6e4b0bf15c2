// A text of the picture, drawn later by Windows in a plain sans-serif font
// kFontHeight pixels high (picture_layout.h). Its line's top is at y; x is
// its left edge, its centre or its right edge as aligned; it takes at most
// maxWidth pixels (centred on x when centred), the drawer clipping a longer
// text.
#pragma once

#include <cstdint>
#include <string>

#include "picture/orientation_colour.h"

enum class LabelAlignment : std::int8_t { kLeft, kCentre, kRight };

struct PictureLabel {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t maxWidth = 0;
  LabelAlignment alignment = LabelAlignment::kLeft;
  Rgb colour;
  std::u16string text;
};

// The height of the box a label is drawn in (and clipped to) in a font
// fontHeight pixels high: room for the descenders. Nothing of the label
// falls outside its box's rows.
inline std::int32_t LabelBoxHeight(std::int32_t fontHeight) { return fontHeight + fontHeight / 2; }
