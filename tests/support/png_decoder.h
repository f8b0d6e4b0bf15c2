// An independent reading of a PNG file for the tests (over zlib's inflate,
// nothing of the picture's encoder): every chunk's CRC checked, 8-bit RGB
// files of any row filter (0 to 4), not interlaced; the text chunks' keyword
// and text (iTXt, uncompressed).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct DecodedPng {
  std::string error;  // empty when the file was read
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> rgb;  // rows of width * 3 bytes, red first
  std::map<std::string, std::string> texts;

  // (red, green, blue) of a pixel, packed as 0xRRGGBB.
  std::uint32_t At(std::int32_t x, std::int32_t y) const {
    const std::size_t at =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return std::uint32_t{rgb[at]} << 16 | std::uint32_t{rgb[at + 1]} << 8 | rgb[at + 2];
  }
};

DecodedPng DecodePng(std::string_view file);
