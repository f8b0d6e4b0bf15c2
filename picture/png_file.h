// A picture's PNG file, portable: 8-bit RGB, not interlaced, each row
// unfiltered (for these pictures' flat areas and sharp edges as small as
// with the filters tried row by row, and quicker), the rows deflated by zlib
// at level 2 (measured on a 9.4 MB picture: as quick as level 1 and 7% smaller;
// level 6 took 2.5 times as long), the chunks' CRCs from zlib's crc32. Text
// chunks go before the pixels, as iTXt (UTF-8, uncompressed).
#pragma once

#include <string>
#include <vector>

#include "picture/picture_image.h"

struct PngText {
  std::string keyword;  // 1 to 79 Latin-1 letters, digits, spaces
  std::string text;     // UTF-8
};

// The file's bytes. Throws std::runtime_error when the image has no pixels
// or zlib fails (out of memory).
std::string PngFileOf(const PictureImage& image, const std::vector<PngText>& texts = {});
