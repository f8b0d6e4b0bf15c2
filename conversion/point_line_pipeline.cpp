#include "conversion/point_line_pipeline.h"

#include <string_view>

#include "conversion/map_consumer.h"
#include "conversion/worker_pool.h"
#include "output/text_output.h"

namespace {

// The most the blocks in flight can hold, however long the lines: under
// 32 MB with the largest pool.
constexpr std::size_t kBlockBytes = kPointBlockSize * (kPointLineMax + sizeof(PointValues));
static_assert((2 * kMaximumWorkers + 2) * kBlockBytes < 32u * 1024 * 1024);

}  // namespace

PointLinePipeline::PointLinePipeline(WorkerPool& workers, int workerCount, TextOutput& output,
                                     const PointLineConstants& constants, std::int32_t blockSize,
                                     FormatLineFunction format, MapConsumer* consumer)
    : workers_(workers),
      output_(output),
      constants_(constants),
      blockSize_(blockSize > 0 ? blockSize : 1),
      blockLimit_(2 * static_cast<std::size_t>(workerCount > 0 ? workerCount : 1) + 2),
      format_(format),
      consumer_(consumer) {}

PointLinePipeline::~PointLinePipeline() {
  std::unique_lock lock(mutex_);
  dropping_ = true;
  formatted_.wait(lock, [this] { return outstanding_ == 0; });
}

PointLinePipeline::Block* PointLinePipeline::FreeBlock() {
  if (free_.empty()) {
    if (blocks_.size() < blockLimit_) {
      auto block = std::make_unique<Block>();
      block->points.resize(static_cast<std::size_t>(blockSize_));
      block->text.reset(new char[static_cast<std::size_t>(blockSize_) * kPointLineMax]);
      blocks_.push_back(std::move(block));
      return blocks_.back().get();
    }
    WriteOldest(true);
  }
  Block* block = free_.back();
  free_.pop_back();
  return block;
}

void PointLinePipeline::SubmitFilling() {
  Block* block = filling_;
  filling_ = nullptr;
  {
    // Under the lock: a task for this block's earlier turn may still be
    // queued (the run's thread formatted that turn itself); it finds the
    // block complete and formats it, or finds it taken.
    const std::lock_guard lock(mutex_);
    block->taken = false;
    block->formatted = false;
    block->error = nullptr;
    ++outstanding_;
  }
  try {
    workers_.Submit([this, block] { Format(block); });
  } catch (...) {
    const std::lock_guard lock(mutex_);
    --outstanding_;
    throw;
  }
  inFlight_.push_back(block);
  WriteFormatted();
}

// On a worker.
void PointLinePipeline::Format(Block* block) {
  {
    const std::lock_guard lock(mutex_);
    if (dropping_ || block->taken) {  // dropped, or the run's thread formats it
      --outstanding_;
      formatted_.notify_all();
      return;
    }
    block->taken = true;
  }
  FormatLines(block);
  // Notified under the lock: once the pipeline sees the count reach zero,
  // this worker touches it no more.
  const std::lock_guard lock(mutex_);
  block->formatted = true;
  --outstanding_;
  formatted_.notify_all();
}

void PointLinePipeline::FormatLines(Block* block) noexcept {
  std::size_t length = 0;
  try {
    char* text = block->text.get();
    for (std::int32_t i = 0; i < block->count; ++i)
      length += format_(block->points[static_cast<std::size_t>(i)], constants_, text + length);
  } catch (...) {
    block->error = std::current_exception();
  }
  block->length = length;
}

void PointLinePipeline::WriteOldest(bool wait) {
  Block* block = inFlight_.front();
  bool formatHere = false;
  {
    std::unique_lock lock(mutex_);
    if (!wait && !block->formatted) return;
    // A block no worker has taken yet is formatted here rather than waited
    // for: the run's thread does not idle while the workers are busy.
    formatHere = !block->taken;
    block->taken = true;
    if (!formatHere) formatted_.wait(lock, [block] { return block->formatted; });
  }
  if (formatHere) FormatLines(block);
  inFlight_.pop_front();
  if (block->error) std::rethrow_exception(block->error);
  output_.Write(std::string_view(block->text.get(), block->length));
  if (consumer_ != nullptr) consumer_->Points(block->points.data(), static_cast<std::size_t>(block->count));
  block->count = 0;
  free_.push_back(block);
}

void PointLinePipeline::WriteFormatted() {
  while (!inFlight_.empty()) {
    const std::size_t before = inFlight_.size();
    WriteOldest(false);
    if (inFlight_.size() == before) return;
  }
}

void PointLinePipeline::Finish() {
  if (filling_ != nullptr && filling_->count > 0) SubmitFilling();
  while (!inFlight_.empty()) WriteOldest(true);
}
