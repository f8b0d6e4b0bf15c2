#include "conversion/point_line_pipeline.h"

#include <chrono>
#include <string_view>
#include <thread>

#include "conversion/worker_pool.h"
#include "output/text_output.h"

namespace {

// Blocks in the ring with workers. A block comes back to the run's thread
// only after this many others, by when its lines have left the caches of the
// processor that formatted it; with a short ring, refilling a block first
// took each of its lines back from that processor, and two threads spent a
// third more processor time than one (measured in docs/performance.md, "Two
// threads with a ring of 48 blocks"; more blocks gained nothing).
constexpr std::size_t kRingBlocks = 48;

// The most the blocks in flight can hold, however long the lines. A map of
// usual values touches a tenth of the text's room (lines of some 60 bytes
// against the 629 allowed): about 12 MB for the whole ring.
constexpr std::size_t kBlockBytes = kPointBlockSize * (kPointLineMax + sizeof(PointValues) + sizeof(PreparedPoint));
static_assert(kRingBlocks >= 2 * kMaximumThreads + 2);
static_assert(kRingBlocks * kBlockBytes < 80u * 1024 * 1024);

// A worker out of blocks looks again this many times before it sleeps: about
// the time the run's thread takes to fill a block on a fast machine is far
// more; this only bridges the moment between two blocks.
constexpr int kIdleSpins = 2000;

// A short pause in a loop that waits for another thread.
inline void CpuRelax() {
#if defined(__i386__) || defined(__x86_64__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

// Waits of the run's thread for a block a worker has in hand: a block takes
// about a millisecond, so first spin, then give the processor away.
class Backoff {
 public:
  void Pause() {
    if (++rounds_ < 64) {
      CpuRelax();
    } else if (rounds_ < 256) {
      std::this_thread::yield();
    } else {
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
  }

 private:
  int rounds_ = 0;
};

std::int64_t NanosecondsBetween(RunClock::time_point start, RunClock::time_point end) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count();
}

}  // namespace

PointLinePipeline::PointLinePipeline(WorkerPool* workers, TextOutput& output, const PointLineConstants& constants,
                                     std::int64_t points, std::int32_t blockSize, MapConsumer* consumer,
                                     FormatLineFunction format)
    : output_(output),
      constants_(constants),
      // A small map needs no block larger than itself.
      blockSize_(static_cast<std::int32_t>(blockSize < 1        ? 1
                                           : points < blockSize ? (points > 1 ? points : 1)
                                                                : blockSize)),
      format_(format),
      consumer_(consumer) {
  const int threads = workers != nullptr ? workers->Start() : 0;
  ring_.resize(threads > 0 ? kRingBlocks : 1);
  StartFilling();
  for (int i = 0; i < threads; ++i) {
    {
      const std::lock_guard lock(mutex_);
      ++serving_;
    }
    try {
      workers->Submit([this] { Serve(); });
      ++servers_;
    } catch (...) {
      // No room for the task: the threads that serve (maybe none) do.
      const std::lock_guard lock(mutex_);
      --serving_;
    }
  }
  mark_ = RunClock::now();
}

PointLinePipeline::~PointLinePipeline() { Stop(); }

void PointLinePipeline::Stop() noexcept {
  {
    const std::lock_guard lock(mutex_);
    ending_.store(true);
  }
  wake_.notify_all();
  std::unique_lock lock(mutex_);
  ended_.wait(lock, [this] { return serving_ == 0; });
}

PointLinePipeline::Block* PointLinePipeline::MakeBlock() const {
  auto block = std::make_unique<Block>();
  const auto size = static_cast<std::size_t>(blockSize_);
  block->points.reset(new PointValues[size]);
  if (consumer_ != nullptr) block->prepared.reset(new PreparedPoint[size]);
  if (ring_.size() > 1) block->text.reset(new char[size * kPointLineMax]);
  return block.release();
}

void PointLinePipeline::StartFilling() {
  // The slot of the next block must be free: its block written.
  while (filled_ - written_ == ring_.size()) WriteOldest();
  std::unique_ptr<Block>& slot = ring_[SlotOf(filled_)];
  if (slot == nullptr) slot.reset(MakeBlock());
  filling_ = slot.get();
  filling_->count = 0;
  filling_->error = nullptr;
  filling_->formatted.store(false, std::memory_order_relaxed);
}

void PointLinePipeline::BlockFilled() {
  const RunClock::time_point filled = RunClock::now();
  times_.library += SecondsBetween(mark_, filled);
  if (ring_.size() == 1) {
    FormatSerially(*filling_);
  } else {
    Publish();
  }
  StartFilling();
  mark_ = RunClock::now();
}

// Without workers: the block's lines go straight into the output's buffer.
void PointLinePipeline::FormatSerially(Block& block) {
  const RunClock::time_point start = RunClock::now();
  const double sinkBefore = output_.SinkSeconds();
  const auto count = static_cast<std::size_t>(block.count);
  if (consumer_ != nullptr) consumer_->Prepare(block.points.get(), count, block.prepared.get());
  for (std::size_t i = 0; i < count; ++i) {
    if (char* text = output_.Reserve(kPointLineMax)) {
      output_.Commit(format_(block.points[i], constants_, text));
    } else {
      char line[kPointLineMax];
      output_.Write(std::string_view(line, format_(block.points[i], constants_, line)));
    }
  }
  if (consumer_ != nullptr) consumer_->Points(block.points.get(), block.prepared.get(), count);
  block.count = 0;
  ++filled_;
  ++written_;
  const double total = SecondsBetween(start, RunClock::now());
  const double writing = output_.SinkSeconds() - sinkBefore;
  times_.writing += writing;
  times_.formatting += total - writing;
}

void PointLinePipeline::Publish() {
  ++filled_;
  published_.store(filled_, std::memory_order_seq_cst);
  // Paired with AwaitWork: a worker counted as sleeping before this store is
  // woken; one that counts itself after it sees the block.
  if (sleepers_.load(std::memory_order_seq_cst) > 0) {
    const std::lock_guard lock(mutex_);
    wake_.notify_one();
  }
  WriteReady();
  // More blocks wait than the workers will take next: this thread formats
  // the oldest of them rather than letting the ring fill.
  std::uint64_t sequence = 0;
  while (filled_ - claimed_.load(std::memory_order_relaxed) > static_cast<std::uint64_t>(servers_) &&
         TryClaim(sequence)) {
    FormatHere(sequence);
    WriteReady();
  }
}

bool PointLinePipeline::TryClaim(std::uint64_t& sequence) {
  std::uint64_t next = claimed_.load(std::memory_order_relaxed);
  // The acquiring load makes the filled block's values visible here.
  while (next < published_.load(std::memory_order_acquire)) {
    if (claimed_.compare_exchange_weak(next, next + 1, std::memory_order_acq_rel, std::memory_order_relaxed)) {
      sequence = next;
      return true;
    }
  }
  return false;
}

void PointLinePipeline::FormatLines(Block& block) noexcept {
  std::size_t length = 0;
  try {
    const auto count = static_cast<std::size_t>(block.count);
    if (consumer_ != nullptr) consumer_->Prepare(block.points.get(), count, block.prepared.get());
    char* text = block.text.get();
    for (std::size_t i = 0; i < count; ++i) length += format_(block.points[i], constants_, text + length);
  } catch (...) {
    block.error = std::current_exception();
  }
  block.length = length;
  // The text, its length and any error are the writer's once this is seen.
  block.formatted.store(true, std::memory_order_release);
}

void PointLinePipeline::FormatHere(std::uint64_t sequence) {
  const RunClock::time_point start = RunClock::now();
  FormatLines(BlockOf(sequence));
  times_.formatting += SecondsBetween(start, RunClock::now());
}

// Writes the formatted blocks at the head of the ring, in order.
void PointLinePipeline::WriteReady() {
  while (written_ < filled_) {
    Block& oldest = BlockOf(written_);
    if (!oldest.formatted.load(std::memory_order_acquire)) return;
    Write(oldest);
  }
}

// Writes the oldest block, formatting it or others meanwhile rather than
// waiting while a block waits for a thread.
void PointLinePipeline::WriteOldest() {
  Block& oldest = BlockOf(written_);
  Backoff backoff;
  RunClock::time_point waitStart{};
  bool waiting = false;
  while (!oldest.formatted.load(std::memory_order_acquire)) {
    std::uint64_t sequence = 0;
    if (TryClaim(sequence)) {
      FormatHere(sequence);
      continue;
    }
    // Every filled block is in a worker's hands, the oldest among them.
    if (!waiting) {
      waiting = true;
      waitStart = RunClock::now();
    }
    backoff.Pause();
  }
  if (waiting) times_.waiting += SecondsBetween(waitStart, RunClock::now());
  Write(oldest);
}

void PointLinePipeline::Write(Block& block) {
  ++written_;
  if (block.error) std::rethrow_exception(block.error);
  const RunClock::time_point start = RunClock::now();
  output_.Write(std::string_view(block.text.get(), block.length));
  times_.writing += SecondsBetween(start, RunClock::now());
  if (consumer_ != nullptr) {
    const RunClock::time_point consumed = RunClock::now();
    consumer_->Points(block.points.get(), block.prepared.get(), static_cast<std::size_t>(block.count));
    times_.formatting += SecondsBetween(consumed, RunClock::now());
  }
}

void PointLinePipeline::Finish() {
  times_.library += SecondsBetween(mark_, RunClock::now());
  if (filling_->count > 0) {
    if (ring_.size() == 1) {
      FormatSerially(*filling_);
    } else {
      Publish();
    }
  }
  while (written_ < filled_) WriteOldest();
  mark_ = RunClock::now();
}

RunTimes PointLinePipeline::Times() const {
  RunTimes times = times_;
  times.formatting += static_cast<double>(workerFormattingNanoseconds_.load()) * 1e-9;
  return times;
}

// On a worker: formats blocks until the pipeline ends.
void PointLinePipeline::Serve() {
  while (!ending_.load(std::memory_order_acquire)) {
    std::uint64_t sequence = 0;
    if (TryClaim(sequence)) {
      const RunClock::time_point start = RunClock::now();
      FormatLines(BlockOf(sequence));
      workerFormattingNanoseconds_.fetch_add(NanosecondsBetween(start, RunClock::now()), std::memory_order_relaxed);
      continue;
    }
    AwaitWork();
  }
  // Told under the lock: once the pipeline sees the count reach zero, this
  // worker touches it no more.
  const std::lock_guard lock(mutex_);
  --serving_;
  ended_.notify_all();
}

void PointLinePipeline::AwaitWork() {
  for (int spin = 0; spin < kIdleSpins; ++spin) {
    if (published_.load(std::memory_order_relaxed) > claimed_.load(std::memory_order_relaxed) ||
        ending_.load(std::memory_order_relaxed)) {
      return;
    }
    CpuRelax();
  }
  std::unique_lock lock(mutex_);
  sleepers_.fetch_add(1, std::memory_order_seq_cst);
  wake_.wait(lock, [this] {
    return ending_.load(std::memory_order_seq_cst) ||
           published_.load(std::memory_order_seq_cst) > claimed_.load(std::memory_order_seq_cst);
  });
  sleepers_.fetch_sub(1, std::memory_order_seq_cst);
}
