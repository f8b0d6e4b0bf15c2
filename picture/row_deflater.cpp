#include "picture/row_deflater.h"

#include <algorithm>
#include <exception>
#include <system_error>

RowDeflater::~RowDeflater() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void RowDeflater::Deflate(std::int32_t first, std::int32_t end) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (failed_ || finishing_) return;
    waiting_.emplace_back(first, end);
  }
  changed_.notify_all();
  if (thread_.joinable()) return;
  try {
    thread_ = std::thread([this] { Run(); });
  } catch (const std::system_error&) {  // no thread: the encoder deflates these rows
    const std::lock_guard<std::mutex> lock(mutex_);
    failed_ = true;
  }
}

void RowDeflater::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stopping_ || finishing_ || !waiting_.empty(); });
    if (stopping_ || !DeflateNext(lock)) return;  // stopped, or finishing with nothing left
  }
}

bool RowDeflater::DeflateNext(std::unique_lock<std::mutex>& lock) {
  if (failed_ || waiting_.empty()) return false;
  const auto [first, end] = waiting_.front();
  waiting_.pop_front();
  lock.unlock();
  DeflatedRows piece;
  bool deflated = true;
  try {
    piece = DeflateRows(image_, first, end);
  } catch (const std::exception&) {
    deflated = false;
  }
  lock.lock();
  if (!deflated) {
    failed_ = true;
    return false;
  }
  done_.push_back(std::move(piece));
  return true;
}

std::vector<DeflatedRows> RowDeflater::Finish() {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    finishing_ = true;
    changed_.notify_all();
    // The pieces still waiting are deflated here too, beside the thread:
    // on a busy machine the thread may be behind when the map ends.
    while (DeflateNext(lock)) {
    }
  }
  if (thread_.joinable()) thread_.join();
  if (failed_) return {};
  // The two threads may have finished their last pieces in either order.
  std::sort(done_.begin(), done_.end(), [](const DeflatedRows& a, const DeflatedRows& b) { return a.first < b.first; });
  return std::move(done_);
}
