// A picture's PNG file, portable: 8-bit RGB, not interlaced, each row
// unfiltered (for these pictures' flat areas and sharp edges as small as
// with the filters tried row by row, and quicker), the rows deflated by zlib
// at level 2 (measured on a 9.4 MB picture: as quick as level 1 and 7% smaller;
// level 6 took 2.5 times as long), the chunks' CRCs from zlib's crc32. Text
// chunks go before the pixels, as iTXt (UTF-8, uncompressed).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "picture/picture_image.h"

struct PngText {
  std::string keyword;  // 1 to 79 Latin-1 letters, digits, spaces
  std::string text;     // UTF-8
};

// Rows of an image deflated apart from the others (raw deflate, ending on a
// full flush: they owe nothing to the rows before them), so that a
// picture's finished rows are compressed while the rest is still made.
struct DeflatedRows {
  std::int32_t first = 0;  // the image's rows [first, end)
  std::int32_t end = 0;
  std::int32_t width = 0;  // of the image
  std::string bytes;
  std::uint32_t adler = 1;  // Adler-32 of the rows as the file holds them
};

// The image's rows [first, end) deflated. Throws std::logic_error for rows
// outside the image, std::runtime_error when zlib fails.
DeflatedRows DeflateRows(const PictureImage& image, std::int32_t first, std::int32_t end);

// The file's bytes, with the rows of `deflated` (in order, not overlapping,
// made by DeflateRows from rows of this image that have not changed since)
// taken as they are. The bytes depend only on the pixels and on which rows
// were deflated before, never on when or on which thread. Throws
// std::runtime_error when the image has no pixels or zlib fails (out of
// memory), std::logic_error when `deflated` is not of this image.
std::string PngFileOf(const PictureImage& image, const std::vector<PngText>& texts = {},
                      const std::vector<DeflatedRows>& deflated = {});
