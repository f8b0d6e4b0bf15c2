// Writes an output file's cached bytes to the disk while the file is still
// being written, so that the flush before it is put in place finds little
// left to do, and the disk works while the points are formatted rather than
// idling until the end. Every kInterval bytes written, a thread of its own
// asks for a flush (FlushFileBuffers) through a second handle to the file:
// a flush through the writing handle itself would hold up the writes
// meanwhile. The writer never waits for a flush; requests that come while
// one runs are merged into the next.
#pragma once

#include <windows.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "win32/win32_handle.h"

class Win32BackgroundFlush {
 public:
  static constexpr std::uint64_t kInterval = 32u * 1024 * 1024;

  // Opens the second handle to the file at `path` (the writing handle must
  // share writing); null when it cannot be had: the final flush then does
  // all the work, as before. The thread starts at the first request.
  static std::unique_ptr<Win32BackgroundFlush> Open(const std::wstring& path);
  ~Win32BackgroundFlush();  // Finish, ignoring its answer
  Win32BackgroundFlush(const Win32BackgroundFlush&) = delete;
  Win32BackgroundFlush& operator=(const Win32BackgroundFlush&) = delete;

  // `size` more bytes reached the file.
  void Written(std::size_t size) {
    sinceRequest_ += size;
    if (sinceRequest_ >= kInterval) Request();
  }

  // Waits for the flush in progress, ends the thread and closes the second
  // handle (before the file may be renamed or deleted); answers the system's
  // code of the first flush that failed, 0 when none did. Once.
  DWORD Finish() noexcept;

  // The flush the thread calls: FlushFileBuffers, or what a test puts in its
  // place (null: FlushFileBuffers).
  using FlushFunction = BOOL (*)(HANDLE);
  static void ReplaceFlushForTests(FlushFunction flush) noexcept;

 private:
  explicit Win32BackgroundFlush(UniqueHandle handle) : handle_(std::move(handle)) {}
  void Request();
  void Serve();

  UniqueHandle handle_;
  std::uint64_t sinceRequest_ = 0;  // the writer's thread alone
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool requested_ = false;
  bool ending_ = false;
  DWORD firstError_ = 0;
  bool finished_ = false;
};
