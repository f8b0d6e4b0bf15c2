// How wide a label's text can be drawn, and the text wrapped into lines that
// fit: the layout makes room for every text of the picture from these, so
// that none is cut where it is drawn (picture_label.h). The bound holds for
// the labels' font (picture_layout.h) as Windows and Wine draw it; it is
// generous elsewhere (any character outside ASCII counts as the font's
// widest).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// At least the width, in pixels, of `text` drawn on one line.
std::int32_t LabelWidthBound(std::u16string_view text);

// `text` in lines of at most `width` pixels (by LabelWidthBound), broken at
// spaces; a word wider than a line is broken where it must be. One line at
// least (empty for an empty text).
std::vector<std::u16string> WrappedLabel(std::u16string_view text, std::int32_t width);
