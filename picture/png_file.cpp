#include "picture/png_file.h"

#include <zlib.h>

#include <cstdint>
#include <stdexcept>

namespace {

// Level 2: see png_file.h.
constexpr int kDeflateLevel = 2;

void AppendBigEndian(std::string& out, std::uint32_t value) {
  out += static_cast<char>(value >> 24);
  out += static_cast<char>((value >> 16) & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
  out += static_cast<char>(value & 0xFF);
}

// A chunk around the data appended to `out` since `start` (where the
// length and the type were left room for): its length, type, data and CRC.
void BeginChunk(std::string& out, const char* type, std::size_t& start) {
  start = out.size();
  AppendBigEndian(out, 0);  // the length, once known
  out.append(type, 4);
}

void EndChunk(std::string& out, std::size_t start) {
  const std::size_t length = out.size() - start - 8;
  if (length > 0x7FFFFFFF) throw std::runtime_error("The picture is too large for a PNG file");
  const auto size = static_cast<std::uint32_t>(length);
  for (int i = 0; i < 4; ++i) out[start + static_cast<std::size_t>(i)] = static_cast<char>(size >> (24 - 8 * i));
  // The CRC covers the type and the data; zlib's crc32 takes at most
  // 4 GB at a time (uInt), which the length check keeps to.
  const auto* typeAndData = reinterpret_cast<const Bytef*>(out.data() + start + 4);
  AppendBigEndian(out,
                  static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0), typeAndData, static_cast<uInt>(size + 4))));
}

[[noreturn]] void ZlibFailed(const char* step, int code) {
  throw std::runtime_error(std::string("The picture could not be compressed: zlib's ") + step + " failed (" +
                           std::to_string(code) + ")");
}

class Deflater {
 public:
  Deflater() {
    const int code = deflateInit(&stream_, kDeflateLevel);
    if (code != Z_OK) ZlibFailed("deflateInit", code);
  }
  ~Deflater() { deflateEnd(&stream_); }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  // Compresses `size` bytes onto the end of `out` (flush: Z_NO_FLUSH, or
  // Z_FINISH for the last ones).
  void Deflate(const std::uint8_t* data, std::size_t size, std::string& out, int flush) {
    stream_.next_in = const_cast<Bytef*>(data);
    stream_.avail_in = static_cast<uInt>(size);
    for (;;) {
      stream_.next_out = buffer_;
      stream_.avail_out = sizeof buffer_;
      const int code = deflate(&stream_, flush);
      out.append(reinterpret_cast<const char*>(buffer_), sizeof buffer_ - stream_.avail_out);
      if (code == Z_STREAM_END) return;
      if (code != Z_OK && code != Z_BUF_ERROR) ZlibFailed("deflate", code);
      if (flush == Z_NO_FLUSH && stream_.avail_in == 0 && stream_.avail_out > 0) return;
    }
  }

 private:
  z_stream stream_{};
  Bytef buffer_[65536];
};

}  // namespace

std::string PngFileOf(const PictureImage& image, const std::vector<PngText>& texts) {
  const std::int32_t width = image.width(), height = image.height();
  if (width <= 0 || height <= 0) throw std::runtime_error("The picture has no pixels");
  const auto rowBytes = 3 * static_cast<std::size_t>(width);

  std::string out("\x89PNG\r\n\x1a\n", 8);
  // About what these pictures compress to, so that the file grows rarely.
  out.reserve(rowBytes * static_cast<std::size_t>(height) / 4 + 4096);
  std::size_t chunk = 0;
  BeginChunk(out, "IHDR", chunk);
  AppendBigEndian(out, static_cast<std::uint32_t>(width));
  AppendBigEndian(out, static_cast<std::uint32_t>(height));
  out += '\x08';  // 8 bits a sample
  out += '\x02';  // RGB
  out += '\x00';  // deflate
  out += '\x00';  // rows filtered one by one (each here with filter 0, none)
  out += '\x00';  // not interlaced
  EndChunk(out, chunk);

  for (const PngText& text : texts) {
    BeginChunk(out, "iTXt", chunk);
    out += text.keyword;
    out.append(3, '\0');  // the keyword's end; not compressed; compression method
    out += '\0';          // no language tag
    out += '\0';          // no translated keyword
    out += text.text;
    EndChunk(out, chunk);
  }

  BeginChunk(out, "IDAT", chunk);
  {
    Deflater deflater;
    // Each row: its filter byte (0), then red, green, blue from the image's
    // blue, green, red.
    std::vector<std::uint8_t> row(1 + rowBytes);
    for (std::int32_t y = 0; y < height; ++y) {
      const std::uint8_t* pixel =
          image.pixels().data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.stride());
      std::uint8_t* to = row.data() + 1;
      for (std::int32_t x = 0; x < width; ++x, pixel += 3, to += 3) {
        to[0] = pixel[2];
        to[1] = pixel[1];
        to[2] = pixel[0];
      }
      deflater.Deflate(row.data(), row.size(), out, y + 1 == height ? Z_FINISH : Z_NO_FLUSH);
    }
  }
  EndChunk(out, chunk);

  BeginChunk(out, "IEND", chunk);
  EndChunk(out, chunk);
  return out;
}
