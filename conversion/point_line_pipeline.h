// The point lines of one project formatted by the run's workers. The run's
// thread hands over the points in order (it alone calls the core library);
// they collect in blocks, a worker turns each whole block into text, and the
// run's thread writes the blocks to the output in the order of the points,
// so the file's bytes are those of the single-threaded loop.
//
// Bounded: at most 2 × workers + 2 blocks exist; when all are in flight the
// run's thread needs the oldest: it formats it itself when no worker has
// taken it yet, else waits for the worker (a block takes about a
// millisecond). Nothing waits forever: a
// block whose formatting fails is finished with its error, which the run's
// thread raises when the block's turn comes. Destroying the pipeline early
// (a stop, an output error) drops the blocks not yet formatted and waits only
// for those a worker has in hand.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

#include "conversion/point_line.h"

class MapConsumer;
class TextOutput;
class WorkerPool;

// Points per block: a few thousand, so that a block's work dwarfs handing it
// over, and the blocks in flight stay small.
inline constexpr std::int32_t kPointBlockSize = 2048;
// Below this many points a project is formatted on the run's thread: starting
// and feeding the workers would cost more than it saves.
inline constexpr std::int64_t kParallelMinimumPoints = 2 * kPointBlockSize;
// The number of workers a run uses at most.
inline constexpr int kMaximumWorkers = 8;

// How a project's point lines are formatted.
struct PointFormatting {
  WorkerPool* workers = nullptr;  // null: on the run's thread, point after point
  std::int32_t blockSize = kPointBlockSize;
  std::int64_t minimumPoints = kParallelMinimumPoints;
};

using FormatLineFunction = std::size_t (*)(const PointValues&, const PointLineConstants&, char*);

class PointLinePipeline {
 public:
  // `workers` must be started and outlive the pipeline.
  // `consumer`, when given, is handed each block's points as the block is
  // written, on the run's thread.
  PointLinePipeline(WorkerPool& workers, int workerCount, TextOutput& output, const PointLineConstants& constants,
                    std::int32_t blockSize, FormatLineFunction format = FormatPointLine,
                    MapConsumer* consumer = nullptr);
  PointLinePipeline(const PointLinePipeline&) = delete;
  PointLinePipeline& operator=(const PointLinePipeline&) = delete;
  ~PointLinePipeline();

  // The next point in file order. May write finished blocks to the output
  // (OutputError) or raise a block's formatting error.
  void Add(const PointValues& point) {
    if (filling_ == nullptr) filling_ = FreeBlock();
    filling_->points[static_cast<std::size_t>(filling_->count++)] = point;
    if (filling_->count == blockSize_) SubmitFilling();
  }

  // Formats what is left and writes every block; the output then holds every
  // point line.
  void Finish();

 private:
  struct Block {
    std::vector<PointValues> points;
    std::unique_ptr<char[]> text;  // room for kPointLineMax bytes per point
    std::int32_t count = 0;
    std::size_t length = 0;  // of the text
    bool taken = false;      // by a worker or the run's thread
    bool formatted = false;
    std::exception_ptr error;
  };

  Block* FreeBlock();
  void SubmitFilling();
  void Format(Block* block);
  void FormatLines(Block* block) noexcept;
  void WriteOldest(bool wait);
  void WriteFormatted();

  WorkerPool& workers_;
  TextOutput& output_;
  const PointLineConstants constants_;
  const std::int32_t blockSize_;
  const std::size_t blockLimit_;
  const FormatLineFunction format_;
  MapConsumer* const consumer_;

  // The run's thread alone.
  std::vector<std::unique_ptr<Block>> blocks_;
  std::vector<Block*> free_;
  std::deque<Block*> inFlight_;  // submitted, in file order
  Block* filling_ = nullptr;

  // Shared with the workers.
  std::mutex mutex_;
  std::condition_variable formatted_;
  int outstanding_ = 0;  // tasks submitted and not yet finished
  bool dropping_ = false;
};
