// Where the points of an open project come from: lines of the project file
// held in memory, or a binary points file read on demand.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "standin/stored_point.h"

namespace standin {

class PointStore {
 public:
  virtual ~PointStore() = default;
  virtual std::int64_t Count() const = 0;
  // False for an index with no stored point, or when the point cannot be read.
  virtual bool Read(std::int64_t index, StoredPoint& point) = 0;
};

class MemoryPointStore final : public PointStore {
 public:
  explicit MemoryPointStore(std::vector<StoredPoint> points) : points_(std::move(points)) {}
  std::int64_t Count() const override { return static_cast<std::int64_t>(points_.size()); }
  bool Read(std::int64_t index, StoredPoint& point) override;

 private:
  std::vector<StoredPoint> points_;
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
