#include "picture/png_file.h"

#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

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
  // Raw deflate (no zlib header or checksum: the file's stream is put
  // together from pieces, PngFileOf).
  Deflater() {
    const int code = deflateInit2(&stream_, kDeflateLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    if (code != Z_OK) ZlibFailed("deflateInit2", code);
  }
  ~Deflater() { deflateEnd(&stream_); }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  // Compresses `size` bytes onto the end of `out` (flush: Z_NO_FLUSH,
  // Z_FULL_FLUSH to end a piece on a byte boundary that owes nothing to what
  // came before, or Z_FINISH for the stream's last bytes).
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
      // Done when all the input is taken and the output was not full (for a
      // flush: the flush's bytes are all out).
      if (stream_.avail_in == 0 && stream_.avail_out > 0 && flush != Z_FINISH) return;
    }
  }

 private:
  z_stream stream_{};
  Bytef buffer_[65536];
};

// The image's rows [first, end) as the file holds them (each: its filter
// byte, 0, then red, green, blue from the image's blue, green, red),
// deflated onto `out`, the last with `flush`; their Adler-32.
std::uint32_t DeflateImageRows(const PictureImage& image, std::int32_t first, std::int32_t end, Deflater& deflater,
                               std::string& out, int flush) {
  const auto rowBytes = 3 * static_cast<std::size_t>(image.width());
  std::vector<std::uint8_t> row(1 + rowBytes);
  uLong adler = adler32(0, nullptr, 0);
  if (first >= end) deflater.Deflate(row.data(), 0, out, flush);
  for (std::int32_t y = first; y < end; ++y) {
    const std::uint8_t* pixel =
        image.pixels().data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.stride());
    std::uint8_t* to = row.data() + 1;
    for (std::int32_t x = 0; x < image.width(); ++x, pixel += 3, to += 3) {
      to[0] = pixel[2];
      to[1] = pixel[1];
      to[2] = pixel[0];
    }
    adler = adler32(adler, row.data(), static_cast<uInt>(row.size()));
    deflater.Deflate(row.data(), row.size(), out, y + 1 == end ? flush : Z_NO_FLUSH);
  }
  return static_cast<std::uint32_t>(adler);
}

}  // namespace

DeflatedRows DeflateRows(const PictureImage& image, std::int32_t first, std::int32_t end) {
  if (first < 0 || end <= first || end > image.height()) throw std::logic_error("DeflateRows: no such rows");
  DeflatedRows piece;
  piece.first = first;
  piece.end = end;
  piece.width = image.width();
  Deflater deflater;
  piece.adler = DeflateImageRows(image, first, end, deflater, piece.bytes, Z_FULL_FLUSH);
  return piece;
}

std::string PngFileOf(const PictureImage& image, const std::vector<PngText>& texts,
                      const std::vector<DeflatedRows>& deflated) {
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
    // A zlib stream (its header says level 2: 0x78 0x5E) of raw deflate
    // pieces: the rows deflated before, each ending on a full flush, and
    // those between and after them deflated here, the last piece finishing
    // the stream; the Adler-32 of all the rows combined from the pieces'.
    out += '\x78';
    out += '\x5E';
    Deflater deflater;
    uLong adler = adler32(0, nullptr, 0);
    const auto add = [&](std::uint32_t pieceAdler, std::int32_t rows) {
      const auto bytes = static_cast<z_off_t>(rows) * static_cast<z_off_t>(1 + rowBytes);
      adler = adler32_combine(adler, pieceAdler, bytes);
    };
    std::int32_t y = 0;
    for (const DeflatedRows& piece : deflated) {
      if (piece.first < y || piece.end <= piece.first || piece.end > height || piece.width != width) {
        throw std::logic_error("PngFileOf: deflated rows out of order or not of this image");
      }
      if (piece.first > y) {
        add(DeflateImageRows(image, y, piece.first, deflater, out, Z_FULL_FLUSH), piece.first - y);
      }
      out += piece.bytes;
      add(piece.adler, piece.end - piece.first);
      y = piece.end;
    }
    add(DeflateImageRows(image, y, height, deflater, out, Z_FINISH), height - y);
    AppendBigEndian(out, static_cast<std::uint32_t>(adler));
  }
  EndChunk(out, chunk);

  BeginChunk(out, "IEND", chunk);
  EndChunk(out, chunk);
  return out;
}
