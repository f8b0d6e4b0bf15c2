// The point lines of one project. The run's thread reads each point's values
// from the core library straight into a block (it alone calls the library);
// a full block is formatted into text, and the map consumer's part of its
// points prepared, by whichever thread is free, the run's own included; the
// run's thread writes the blocks to the output in the points' order, so the
// file's bytes are those of a single thread, whatever the number of threads.
//
// The blocks form a ring. A block passes from the run's thread to the thread
// that formats it and back through two counters and a flag per block, all
// atomic: no lock per block. A worker with nothing to do spins briefly, then
// sleeps until the run's thread fills a block; only waking it takes a lock.
//
// Who formats: a worker takes the oldest filled block; the run's thread,
// after filling a block, formats the oldest waiting one itself whenever more
// blocks wait than there are workers to take them, and whenever it would
// otherwise wait. So no thread idles while a block waits, and on a machine
// with as many threads as processors the run's thread shares the formatting
// with the workers in the time its reading leaves it.
//
// Without workers the run's thread formats each block straight into the
// output's buffer as soon as it is full.
//
// Bounded: the ring has a fixed number of blocks, made as the map needs them
// (long enough for a block's lines to leave the other processors' caches
// before the run's thread fills it again). Nothing waits
// forever: a block whose formatting fails is finished with its error, which
// the run's thread raises when the block's turn comes; destroying the
// pipeline early (a stop, an output error) drops the blocks not yet
// formatted and waits only for those a worker has in hand.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

#include "conversion/map_consumer.h"
#include "conversion/point_line.h"
#include "conversion/run_times.h"

class TextOutput;
class WorkerPool;

// Points per block: a few thousand, so that a block's work dwarfs handing it
// over, and the blocks in flight stay small.
inline constexpr std::int32_t kPointBlockSize = 2048;
// Below this many points a project is formatted on the run's thread: waking
// the workers would cost more than it saves.
inline constexpr std::int64_t kParallelMinimumPoints = 2 * kPointBlockSize;
// The most threads a run formats with, its own included.
inline constexpr int kMaximumThreads = 8;

// How a project's point lines are formatted.
struct PointFormatting {
  WorkerPool* workers = nullptr;  // null: by the run's thread alone
  std::int32_t blockSize = kPointBlockSize;
  std::int64_t minimumPoints = kParallelMinimumPoints;
  RunTimes* times = nullptr;  // when given, the project's times are added to it
};

using FormatLineFunction = std::size_t (*)(const PointValues&, const PointLineConstants&, char*);

class PointLinePipeline {
 public:
  // `workers`, when given, must be started and outlive the pipeline; null or
  // a pool without threads: the run's thread formats every block.
  // `points` is the map's point count (it bounds the blocks' size).
  // `consumer`, when given, prepares each block's points where the block is
  // formatted and is handed them, in order, as the block is written.
  PointLinePipeline(WorkerPool* workers, TextOutput& output, const PointLineConstants& constants, std::int64_t points,
                    std::int32_t blockSize, MapConsumer* consumer = nullptr,
                    FormatLineFunction format = FormatPointLine);
  PointLinePipeline(const PointLinePipeline&) = delete;
  PointLinePipeline& operator=(const PointLinePipeline&) = delete;
  ~PointLinePipeline();

  // Where the next point's values go, in file order; Added() once they are
  // there. Added may write finished blocks to the output (OutputError) or
  // raise a block's formatting error.
  PointValues& Next() { return filling_->points[static_cast<std::size_t>(filling_->count)]; }
  void Added() {
    if (++filling_->count == blockSize_) BlockFilled();
  }

  // Formats what is left and writes every block; the output then holds every
  // point line.
  void Finish();

  // Where the time went so far (library, formatting, writing, waiting).
  RunTimes Times() const;

 private:
  struct Block {
    std::unique_ptr<PointValues[]> points;
    std::unique_ptr<PreparedPoint[]> prepared;  // with a consumer
    std::unique_ptr<char[]> text;               // room for kPointLineMax bytes per point; with workers
    std::int32_t count = 0;
    std::size_t length = 0;  // of the text
    std::exception_ptr error;
    std::atomic<bool> formatted{false};  // set by the thread that formatted it
  };

  Block& BlockOf(std::uint64_t sequence) const { return *ring_[SlotOf(sequence)]; }
  std::size_t SlotOf(std::uint64_t sequence) const { return static_cast<std::size_t>(sequence % ring_.size()); }
  Block* MakeBlock() const;
  void BlockFilled();
  void FormatSerially(Block& block);
  void Publish();
  void StartFilling();
  bool TryClaim(std::uint64_t& sequence);
  void FormatLines(Block& block) noexcept;
  void FormatHere(std::uint64_t sequence);
  void WriteReady();
  void WriteOldest();
  void Write(Block& block);
  void Serve();
  void AwaitWork();
  void Stop() noexcept;

  TextOutput& output_;
  const PointLineConstants constants_;
  const std::int32_t blockSize_;
  const FormatLineFunction format_;
  MapConsumer* const consumer_;
  int servers_ = 0;  // the workers serving this pipeline

  // The run's thread alone (the ring's slots are made before a worker can
  // see them).
  std::vector<std::unique_ptr<Block>> ring_;
  Block* filling_ = nullptr;
  std::uint64_t filled_ = 0;   // blocks filled and handed over
  std::uint64_t written_ = 0;  // blocks written; their slots may be filled again
  RunClock::time_point mark_;  // when the run's thread last went back to reading points
  RunTimes times_;

  // Shared with the workers.
  std::atomic<std::uint64_t> published_{0};  // blocks below this number may be formatted
  std::atomic<std::uint64_t> claimed_{0};    // blocks below this number are taken by a thread
  std::atomic<bool> ending_{false};
  std::atomic<int> sleepers_{0};
  std::atomic<std::int64_t> workerFormattingNanoseconds_{0};
  std::mutex mutex_;
  std::condition_variable wake_;   // a block to format, or the end
  std::condition_variable ended_;  // a worker left
  int serving_ = 0;                // workers still in Serve (under mutex_)
};
