/*
 * Supplies points by index from either of two sources: text lines parsed on demand, or fixed-size
 * binary records. The text store moves forward through a LineReader, counting point lines until it
 * reaches the index, and goes back to the first line for an earlier one. The binary store computes
 * a block number from the index, loads that block if it isn't the cached one, and decodes the
 * record from memory. Both change their file position and cache while reading, so calls on one
 * store must not overlap.
 */
#include "standin/point_store.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "standin/value_parsing.h"

namespace standin {
namespace {

static_assert(std::endian::native == std::endian::little, "binary points files are little-endian and decoded in place");

// 64-bit file positions: long is 32 bits on Windows.
int SeekTo(std::FILE* file, std::int64_t offset, int origin) {
#ifdef _WIN32
  return _fseeki64(file, offset, origin);
#else
  return fseeko(file, static_cast<off_t>(offset), origin);
#endif
}

std::int64_t Tell(std::FILE* file) {
#ifdef _WIN32
  return _ftelli64(file);
#else
  return static_cast<std::int64_t>(ftello(file));
#endif
}

// Copies each field from its fixed offset, bytes 0 to 51 of the record. memcpy is used because the
// record is a plain byte buffer with no promise of alignment for doubles.
StoredPoint DecodePoint(const unsigned char* record) {
  StoredPoint point;
  std::memcpy(&point.euler1, record + 0, 8);
  std::memcpy(&point.euler2, record + 8, 8);
  std::memcpy(&point.euler3, record + 16, 8);
  std::memcpy(&point.mad, record + 24, 8);
  std::memcpy(&point.phase, record + 32, 4);
  std::memcpy(&point.bands, record + 36, 4);
  std::memcpy(&point.error, record + 40, 4);
  std::memcpy(&point.bandContrast, record + 44, 4);
  std::memcpy(&point.bandSlope, record + 48, 4);
  return point;
}

}  // namespace

// Values are written to `point` as they are parsed, so a failure at the fifth value leaves the
// first four already changed.
bool ParsePointLine(std::string_view text, StoredPoint& point, std::string& cause) {
  const auto isSeparator = [](char c) { return c == ' ' || c == '\t'; };
  std::string_view fields[9];
  std::size_t count = 0;
  std::string_view rest = text;
  while (!rest.empty()) {
    std::size_t start = 0;
    while (start < rest.size() && isSeparator(rest[start])) ++start;
    rest.remove_prefix(start);
    if (rest.empty()) break;
    std::size_t length = 0;
    while (length < rest.size() && !isSeparator(rest[length])) ++length;
    if (count == 9) {
      cause = "more than nine values in a point line";
      return false;
    }
    fields[count++] = rest.substr(0, length);
    rest.remove_prefix(length);
  }
  if (count != 9) {
    cause = "a point line needs nine values";
    return false;
  }
  // Both tables are indexed by column, and a null in `integers` sends that column to `floats`. The
  // second table can stop at seven entries because columns 8 and 9 are integers.
  std::int32_t* integers[] = {&point.phase, &point.bands, &point.error,        nullptr,         nullptr,
                              nullptr,      nullptr,      &point.bandContrast, &point.bandSlope};
  double* floats[] = {nullptr, nullptr, nullptr, &point.euler1, &point.euler2, &point.euler3, &point.mad};
  for (std::size_t i = 0; i < 9; ++i) {
    if (integers[i] != nullptr) {
      const auto v = ParseInt32(fields[i]);
      if (!v) {
        cause = "value " + std::to_string(i + 1) + ": not a 32-bit integer";
        return false;
      }
      *integers[i] = *v;
    } else {
      const auto v = ParseFloat64(fields[i]);
      if (!v) {
        cause = "value " + std::to_string(i + 1) + ": not a valid float64";
        return false;
      }
      *floats[i] = *v;
    }
  }
  return true;
}

TextPointStore::~TextPointStore() {
  lines_.reset();
  if (file_ != nullptr) std::fclose(file_);
}

// LineReader reads ahead in blocks, so the old reader's buffer is useless after a seek and a new
// one is made. On failure `lines_` stays null, which makes the next Read try again.
bool TextPointStore::Restart() {
  lines_.reset();
  next_ = 0;
  if (file_ == nullptr || SeekTo(file_, firstLine_, SEEK_SET) != 0) return false;
  lines_ = std::make_unique<LineReader>(file_);
  return true;
}

bool TextPointStore::Read(std::int64_t index, StoredPoint& point) {
  if (index < 0 || index >= count_) return false;
  // After point 4 is read, `next_` is 5, so asking for 4 again would restart from the first line
  // without this copy.
  if (index == lastIndex_) {
    point = last_;
    return true;
  }
  if ((lines_ == nullptr || index < next_) && !Restart()) return false;
  Line line;
  while (lines_->Next(line)) {
    const std::string& text = line.kept;
    if (text.empty() && !line.truncated) continue;
    if (text.front() == ';' || text.front() == '#') continue;
    if (text.front() == '[') break;  // the section ended: the file changed since it was read
    // Only point lines advance the count. With `next_` at 5 and index 7, points 5 and 6 are passed
    // over unparsed.
    if (next_++ != index) continue;
    std::string cause;
    StoredPoint read;
    if (line.truncated || !ParsePointLine(text, read, cause)) break;
    lastIndex_ = index;
    last_ = read;
    point = read;
    return true;
  }
  lines_.reset();  // the next call starts again from the first line
  return false;
}

std::unique_ptr<BinaryPointStore> BinaryPointStore::Open(const std::string& path, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = path + ": cannot open the points file";
    return nullptr;
  }
  // Stays -1 if the seek fails, so one test covers both calls.
  std::int64_t size = -1;
  if (SeekTo(file, 0, SEEK_END) == 0) size = Tell(file);
  if (size < 0) {
    std::fclose(file);
    error = path + ": cannot read the size of the points file";
    return nullptr;
  }
  if (size % kBinaryPointSize != 0) {
    std::fclose(file);
    error = path + ": size " + std::to_string(size) + " is not a multiple of " + std::to_string(kBinaryPointSize) +
            " bytes";
    return nullptr;
  }
  return std::unique_ptr<BinaryPointStore>(new BinaryPointStore(file, size / kBinaryPointSize));
}

BinaryPointStore::~BinaryPointStore() { std::fclose(file_); }

bool BinaryPointStore::LoadBlock(std::int64_t block) {
  std::int64_t first = block * kRecordsPerBlock;
  // The last block may be short: with 5000 points, block 1 starts at 4096 and holds 904.
  std::int64_t records = std::min(kRecordsPerBlock, count_ - first);
  cache_.resize(static_cast<std::size_t>(kRecordsPerBlock * kBinaryPointSize));
  // A failed read may leave the buffer partly overwritten, so no block counts as cached until the
  // read succeeds.
  cachedBlock_ = -1;
  if (SeekTo(file_, first * kBinaryPointSize, SEEK_SET) != 0) return false;
  std::size_t bytes = static_cast<std::size_t>(records * kBinaryPointSize);
  if (std::fread(cache_.data(), 1, bytes, file_) != bytes) return false;
  cachedBlock_ = block;
  cachedRecords_ = records;
  return true;
}

bool BinaryPointStore::Read(std::int64_t index, StoredPoint& point) {
  if (index < 0 || index >= count_) return false;
  std::int64_t block = index / kRecordsPerBlock;
  if (block != cachedBlock_ && !LoadBlock(block)) return false;
  std::int64_t slot = index - block * kRecordsPerBlock;
  if (slot >= cachedRecords_) return false;
  point = DecodePoint(cache_.data() + slot * kBinaryPointSize);
  return true;
}

}  // namespace standin
