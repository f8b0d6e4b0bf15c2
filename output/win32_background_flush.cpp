#include "output/win32_background_flush.h"

#include <system_error>

namespace {

Win32BackgroundFlush::FlushFunction replacedFlush = nullptr;

}  // namespace

void Win32BackgroundFlush::ReplaceFlushForTests(FlushFunction flush) noexcept { replacedFlush = flush; }

std::unique_ptr<Win32BackgroundFlush> Win32BackgroundFlush::Open(const std::wstring& path) {
  UniqueHandle handle(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle) return nullptr;
  return std::unique_ptr<Win32BackgroundFlush>(new Win32BackgroundFlush(std::move(handle)));
}

Win32BackgroundFlush::~Win32BackgroundFlush() { Finish(); }

void Win32BackgroundFlush::Request() {
  sinceRequest_ = 0;
  {
    const std::lock_guard lock(mutex_);
    if (finished_) return;
    requested_ = true;
  }
  if (!thread_.joinable()) {
    try {
      thread_ = std::thread(&Win32BackgroundFlush::Serve, this);
    } catch (const std::system_error&) {
      // No thread to be had: the final flush does it all.
      return;
    }
  }
  wake_.notify_one();
}

void Win32BackgroundFlush::Serve() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return requested_ || ending_; });
    // A request still open at the end is served all the same: what it
    // would flush the final flush needs anyway, and a failure is told.
    if (!requested_) return;
    requested_ = false;
    lock.unlock();
    const BOOL flushed = replacedFlush != nullptr ? replacedFlush(handle_.get()) : FlushFileBuffers(handle_.get());
    const DWORD error = flushed ? 0 : GetLastError();
    lock.lock();
    if (error != 0 && firstError_ == 0) firstError_ = error;
  }
}

DWORD Win32BackgroundFlush::Finish() noexcept {
  {
    const std::lock_guard lock(mutex_);
    if (finished_) return firstError_;
    finished_ = true;
    ending_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
  handle_.Reset();
  return firstError_;
}
