#include "output/win32_output_file.h"

#include <windows.h>

#include "output/output_error.h"
#include "win32/win32_long_path.h"

namespace {

// The runtime's own codes, beside the system's.
constexpr std::int32_t kOutputErrorDiskFull = 101;
constexpr std::int32_t kOutputErrorNotOpen = 103;

[[noreturn]] void RaiseLastError() { throw OutputError(static_cast<std::int32_t>(GetLastError())); }

}  // namespace

std::unique_ptr<Win32OutputFile> Win32OutputFile::Create(std::wstring_view path) {
  std::wstring systemPath = LongPathForm(path, kWidePathPlainLimit);
  HANDLE handle = CreateFileW(systemPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) RaiseLastError();
  const DWORD type = GetFileType(handle);
  if (type == FILE_TYPE_UNKNOWN) {
    CloseHandle(handle);
    throw OutputError(kOutputErrorNoFileType);
  }
  return std::unique_ptr<Win32OutputFile>(
      new Win32OutputFile(handle, std::move(systemPath), type == FILE_TYPE_CHAR));
}

Win32OutputFile::Win32OutputFile(void* handle, std::wstring systemPath, bool characterDevice)
    : handle_(handle),
      systemPath_(std::move(systemPath)),
      characterDevice_(characterDevice),
      diskFile_(GetFileType(handle) == FILE_TYPE_DISK) {
  text_.emplace(static_cast<ByteSink&>(*this));
}

Win32OutputFile::~Win32OutputFile() {
  if (IsOpen()) Abandon();
}

void Win32OutputFile::WriteBlock(const char* data, std::size_t size) {
  if (!IsOpen()) throw OutputError(kOutputErrorNotOpen);
  DWORD written = 0;
  if (!WriteFile(handle_, data, static_cast<DWORD>(size), &written, nullptr)) RaiseLastError();
  // A write that succeeds with fewer bytes means the medium is full, and
  // GetLastError holds nothing for it: the runtime's own "disk full" code.
  if (written != size) throw OutputError(kOutputErrorDiskFull);
}

void Win32OutputFile::Close() {
  if (!IsOpen()) throw OutputError(kOutputErrorNotOpen);
  text_->Flush();  // a failure leaves the handle open
  HANDLE handle = handle_;
  handle_ = nullptr;
  if (!CloseHandle(handle)) RaiseLastError();
}

void Win32OutputFile::Abandon() noexcept {
  if (!IsOpen()) return;
  text_->Discard();
  CloseHandle(handle_);
  handle_ = nullptr;
  if (diskFile_) DeleteFileW(systemPath_.c_str());
}
