/*
 * Cuts 8-bit fields at their first NUL, searching no further than the size given; one function
 * returns a copy, the other a view.
 */
#include "output/text_forms.h"

#include <cstring>

std::string CopyNulTerminated(const char* source, std::size_t maxBytes) {
  constexpr std::size_t kShortStringMax = 255;
  if (source == nullptr) return {};
  if (maxBytes > kShortStringMax) maxBytes = kShortStringMax;
  // memchr, not strlen: the source need not hold a NUL within maxBytes.
  const void* nul = std::memchr(source, '\0', maxBytes);
  const std::size_t length = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - source) : maxBytes;
  return std::string(source, length);
}

std::string_view CharacterArrayText(const char* array, std::size_t length) {
  const void* nul = std::memchr(array, '\0', length);
  // Points into `array`, which must outlive the view; "ab\0c" with length 4 gives "ab".
  return std::string_view(array, nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - array) : length);
}
