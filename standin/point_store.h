// Where the points of an open project come from: lines of the project file
// held in memory, or a binary points file read on demand.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "standin/line_reader.h"
#include "standin/stored_point.h"

namespace standin {

class PointStore {
 public:
  virtual ~PointStore() = default;
  virtual std::int64_t Count() const = 0;
  // False for an index with no stored point, or when the point cannot be read.
  virtual bool Read(std::int64_t index, StoredPoint& point) = 0;
};

// Parses a point line of the project file: nine values separated by runs of
// spaces or tabs. On failure answers false and sets `cause`.
bool ParsePointLine(std::string_view text, StoredPoint& point, std::string& cause);

// The point lines of the project file itself, read again on demand: only
// where the first one starts and how many there are is kept, so memory stays
// small whatever the number of lines. The writer asks for points in index
// order (and for each point several times), so each line is read once; an
// earlier index starts again from the first line.
class TextPointStore final : public PointStore {
 public:
  // Takes over `file` (may be null when `count` is 0); the point lines start
  // at byte `firstLine` and were checked when the project was read.
  TextPointStore(std::FILE* file, std::int64_t firstLine, std::int64_t count)
      : file_(file), firstLine_(firstLine), count_(count) {}
  ~TextPointStore() override;
  TextPointStore(const TextPointStore&) = delete;
  TextPointStore& operator=(const TextPointStore&) = delete;

  std::int64_t Count() const override { return count_; }
  bool Read(std::int64_t index, StoredPoint& point) override;

 private:
  bool Restart();

  std::FILE* file_;
  std::int64_t firstLine_;
  std::int64_t count_;
  std::unique_ptr<LineReader> lines_;  // positioned before point next_
  std::int64_t next_ = 0;
  std::int64_t lastIndex_ = -1;  // the point read last, kept for the next calls
  StoredPoint last_;
};

// Keeps the file open and one block of records cached, so memory stays small
// whatever the size of the file; the writer asks for points in index order.
class BinaryPointStore final : public PointStore {
 public:
  // Opens the file and checks that its size is a whole number of records.
  // On failure answers null and sets `error`.
  static std::unique_ptr<BinaryPointStore> Open(const std::string& path, std::string& error);
  ~BinaryPointStore() override;
  BinaryPointStore(const BinaryPointStore&) = delete;
  BinaryPointStore& operator=(const BinaryPointStore&) = delete;

  std::int64_t Count() const override { return count_; }
  bool Read(std::int64_t index, StoredPoint& point) override;

 private:
  static constexpr std::int64_t kRecordsPerBlock = 4096;
  BinaryPointStore(std::FILE* file, std::int64_t count) : file_(file), count_(count) {}
  bool LoadBlock(std::int64_t block);

  std::FILE* file_;
  std::int64_t count_;
  std::int64_t cachedBlock_ = -1;
  std::int64_t cachedRecords_ = 0;
  std::vector<unsigned char> cache_;
};

}  // namespace standin
