#include "picture/label_width.h"

#include <algorithm>
#include <array>

#include "picture/picture_layout.h"

namespace {

// The advance of each printable ASCII character (space to '~') in the
// labels' font at the layout's height, rounded up from half a pixel above:
// hinting may widen a glyph by a pixel.
constexpr std::array<std::uint8_t, 95> kAsciiWidths = {
    5,  6, 7, 11, 9,  15, 10, 4,  6,  6, 9, 11, 5, 6,  5,  6,  9, 9,  9,  9, 9, 9,  9, 9,  9, 9, 6, 6, 11, 11, 11, 8,
    14, 9, 9, 9,  10, 9,  8,  10, 10, 6, 7, 9,  8, 12, 10, 11, 9, 11, 10, 9, 9, 10, 9, 14, 9, 9, 9, 6, 6,  6,  11, 9,
    9,  8, 9, 7,  9,  8,  5,  9,  9,  4, 5, 8,  4, 13, 9,  9,  9, 9,  6,  7, 6, 9,  8, 11, 8, 8, 7, 8, 6,  8,  11,
};
// Any other character: the font's widest advance (19.5 pixels), which also
// covers the wide letters of the fonts Windows falls back on.
constexpr std::int32_t kOtherWidth = 20;

std::int32_t CharacterWidth(char16_t c) {
  if (c >= 0x20 && c < 0x7F) return kAsciiWidths[static_cast<std::size_t>(c - 0x20)];
  return kOtherWidth;
}

// The longest start of `word` (at least one character) no wider than `width`.
std::size_t FittingLength(std::u16string_view word, std::int32_t width) {
  std::int32_t used = 0;
  std::size_t length = 0;
  while (length < word.size()) {
    std::size_t next = length + 1;
    // A surrogate pair stays whole.
    if (word[length] >= 0xD800 && word[length] < 0xDC00 && next < word.size()) ++next;
    const std::int32_t wider = used + LabelWidthBound(word.substr(length, next - length));
    if (length > 0 && wider > width) break;
    used = wider;
    length = next;
  }
  return length;
}

}  // namespace

std::int32_t LabelWidthBound(std::u16string_view text) {
  std::int32_t width = 0;
  for (const char16_t c : text) width += CharacterWidth(c);
  return width;
}

std::vector<std::u16string> WrappedLabel(std::u16string_view text, std::int32_t width) {
  std::vector<std::u16string> lines;
  std::u16string line;
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] == u' ') {
      ++at;
      continue;
    }
    const std::size_t end = std::min(text.find(u' ', at), text.size());
    std::u16string_view word = text.substr(at, end - at);
    at = end;
    while (!word.empty()) {
      const std::u16string joined = line.empty() ? std::u16string(word) : line + u' ' + std::u16string(word);
      if (LabelWidthBound(joined) <= width) {
        line = joined;
        break;
      }
      if (!line.empty()) {  // the word starts the next line
        lines.push_back(std::move(line));
        line.clear();
        continue;
      }
      // A word wider than a line alone: as much of it as fits.
      const std::size_t length = FittingLength(word, width);
      lines.emplace_back(word.substr(0, length));
      word.remove_prefix(length);
    }
  }
  if (!line.empty() || lines.empty()) lines.push_back(std::move(line));
  return lines;
}
