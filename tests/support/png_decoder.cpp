/*
 * Walks a PNG file's chunks in one pass, gathering the size, the texts and the compressed pixel
 * bytes, then inflates those bytes together and undoes each row's filter. A failed check returns
 * at once with its reason in the error field, and fields filled before it keep their values. The
 * inflation has to wait for the header, since the raw buffer is sized from the width and height.
 */
#include "tests/support/png_decoder.h"

#include <zlib.h>

#include <cstdlib>

namespace {

// Each byte passes through unsigned char, since a plain char of 0x80 or more can be negative and
// would set the higher bits. The caller makes sure that four bytes follow `at`.
std::uint32_t BigEndian(std::string_view bytes, std::size_t at) {
  return std::uint32_t{static_cast<unsigned char>(bytes[at])} << 24 |
         std::uint32_t{static_cast<unsigned char>(bytes[at + 1])} << 16 |
         std::uint32_t{static_cast<unsigned char>(bytes[at + 2])} << 8 | static_cast<unsigned char>(bytes[at + 3]);
}

bool Inflated(const std::string& compressed, std::vector<std::uint8_t>& raw) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return false;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  stream.avail_in = static_cast<uInt>(compressed.size());
  stream.next_out = raw.data();
  stream.avail_out = static_cast<uInt>(raw.size());
  const int code = inflate(&stream, Z_FINISH);
  // Pixel data too short for the buffer, too long for it or followed by further bytes all fail
  // here.
  const bool whole = code == Z_STREAM_END && stream.avail_out == 0 && stream.avail_in == 0;
  inflateEnd(&stream);
  return whole;
}

// The neighbour nearest to a + b - c, with ties going to a, then b. For a = 10, b = 20, c = 15 the
// estimate is 15, so c is taken.
int Paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

}  // namespace

DecodedPng DecodePng(std::string_view file) {
  DecodedPng png;
  if (file.substr(0, 8) != std::string_view("\x89PNG\r\n\x1a\n", 8)) return png.error = "no PNG signature", png;
  std::string idat;
  bool header = false, end = false;
  for (std::size_t at = 8; at < file.size() && !end;) {
    if (file.size() - at < 12) return png.error = "a chunk cut short", png;
    const std::uint32_t length = BigEndian(file, at);
    // The 12 bytes are the length, type and CRC around the data. Subtracting them cannot wrap
    // after the check above, whereas adding an arbitrary length to `at` could overflow a 32-bit
    // size.
    if (file.size() - at - 12 < length) return png.error = "a chunk beyond the file's end", png;
    const std::string_view type = file.substr(at + 4, 4), data = file.substr(at + 8, length);
    // The CRC covers the type and the data, but not the length field.
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(file.data() + at + 4), static_cast<uInt>(length + 4)));
    if (crc != BigEndian(file, at + 8 + length)) return png.error = "a wrong CRC in " + std::string(type), png;
    if (type == "IHDR") {
      if (length != 13 || header) return png.error = "a bad IHDR", png;
      png.width = static_cast<std::int32_t>(BigEndian(data, 0));
      png.height = static_cast<std::int32_t>(BigEndian(data, 4));
      if (data.substr(8) != std::string_view("\x08\x02\x00\x00\x00", 5)) return png.error = "not 8-bit RGB", png;
      header = true;
    } else if (type == "IDAT") {
      // The chunks' data form one zlib stream that may be split anywhere, so it is joined before
      // inflating.
      idat += data;
    } else if (type == "iTXt") {
      // After the keyword's NUL come the compression flag and method, then the language and the
      // translated keyword, each ended by a NUL; the rest is the text.
      const std::size_t keywordEnd = data.find('\0');
      if (keywordEnd == std::string_view::npos || keywordEnd + 3 > data.size() || data[keywordEnd + 1] != 0)
        return png.error = "a bad or compressed iTXt", png;
      const std::size_t languageEnd = data.find('\0', keywordEnd + 3);
      const std::size_t translatedEnd =
          languageEnd == std::string_view::npos ? languageEnd : data.find('\0', languageEnd + 1);
      if (translatedEnd == std::string_view::npos) return png.error = "a bad iTXt", png;
      png.texts[std::string(data.substr(0, keywordEnd))] = std::string(data.substr(translatedEnd + 1));
    } else if (type == "IEND") {
      end = true;
    } else if (!(type[0] & 0x20)) {
      // An upper-case first letter marks a chunk that a reader must understand; other unknown
      // chunks are skipped.
      return png.error = "an unknown critical chunk " + std::string(type), png;
    }
    at += 12 + length;
  }
  if (!header || !end || png.width <= 0 || png.height <= 0) return png.error = "no IHDR or no IEND", png;
  const std::size_t rowBytes = 3 * static_cast<std::size_t>(png.width);
  // Each row starts with its filter byte: a 2 x 1 picture has 6 colour bytes but 7 raw ones.
  std::vector<std::uint8_t> raw((rowBytes + 1) * static_cast<std::size_t>(png.height));
  if (!Inflated(idat, raw)) return png.error = "the pixels do not inflate to their size", png;
  png.rgb.resize(rowBytes * static_cast<std::size_t>(png.height));
  for (std::size_t y = 0; y < static_cast<std::size_t>(png.height); ++y) {
    const std::uint8_t filter = raw[y * (rowBytes + 1)];
    const std::uint8_t* in = &raw[y * (rowBytes + 1) + 1];
    std::uint8_t* out = &png.rgb[y * rowBytes];
    const std::uint8_t* up = y > 0 ? out - rowBytes : nullptr;
    for (std::size_t i = 0; i < rowBytes; ++i) {
      // Left, above and above left, taken from bytes already decoded; outside the picture they
      // count as 0.
      const int a = i >= 3 ? out[i - 3] : 0, b = up ? up[i] : 0, c = up && i >= 3 ? up[i - 3] : 0;
      int predicted = 0;
      switch (filter) {
        case 0:
          predicted = 0;
          break;
        case 1:
          predicted = a;
          break;
        case 2:
          predicted = b;
          break;
        case 3:
          predicted = (a + b) / 2;
          break;
        case 4:
          predicted = Paeth(a, b, c);
          break;
        default:
          return png.error = "an unknown row filter", png;
      }
      // The sum wraps modulo 256: 250 + 10 gives 4.
      out[i] = static_cast<std::uint8_t>(in[i] + predicted);
    }
  }
  return png;
}
