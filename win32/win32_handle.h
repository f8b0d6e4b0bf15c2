// Handles closed when they go out of scope, one type per kind of handle: a
// kernel object (UniqueHandle), a directory search (UniqueFindHandle).
#pragma once

#include <windows.h>

namespace win32_handle_detail {

// Owns one handle; `None` is the value that stands for no handle, `Close` lets
// it go. Both "no handle" values of a kind (null and INVALID_HANDLE_VALUE for
// CreateFileW's handles) are taken as none.
template <typename Close>
class ScopedHandle {
 public:
  ScopedHandle() noexcept = default;
  explicit ScopedHandle(HANDLE handle) noexcept : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
  ~ScopedHandle() { Reset(); }
  ScopedHandle(ScopedHandle&& other) noexcept : handle_(other.release()) {}
  ScopedHandle& operator=(ScopedHandle&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = other.release();
    }
    return *this;
  }
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;

  explicit operator bool() const noexcept { return handle_ != nullptr; }
  HANDLE get() const noexcept { return handle_; }
  // Gives the handle up without closing it (for a caller that closed it by
  // other means, successfully or not).
  HANDLE release() noexcept {
    HANDLE handle = handle_;
    handle_ = nullptr;
    return handle;
  }
  // Closes the handle held, if any.
  void Reset() noexcept {
    if (handle_ != nullptr) Close{}(handle_);
    handle_ = nullptr;
  }

 private:
  HANDLE handle_ = nullptr;
};

struct CloseKernelHandle {
  void operator()(HANDLE handle) const noexcept { CloseHandle(handle); }
};
struct CloseFindHandle {
  void operator()(HANDLE handle) const noexcept { FindClose(handle); }
};

}  // namespace win32_handle_detail

// A kernel object: a file, a process, a token, an event, a mutex.
using UniqueHandle = win32_handle_detail::ScopedHandle<win32_handle_detail::CloseKernelHandle>;
// A search of FindFirstFileExW, closed with FindClose.
using UniqueFindHandle = win32_handle_detail::ScopedHandle<win32_handle_detail::CloseFindHandle>;
