#include "output/win32_output_file.h"

#include <windows.h>

#include "output/output_error.h"
#include "win32/win32_long_path.h"

namespace {

// The runtime's own codes, beside the system's.
constexpr std::int32_t kOutputErrorDiskFull = 101;
constexpr std::int32_t kOutputErrorNotOpen = 103;

[[noreturn]] void RaiseLastError() { throw OutputError(static_cast<std::int32_t>(GetLastError())); }

// Null: CloseHandle itself (a null pointer needs no dynamic initialisation,
// so a test may replace it from its own static initialisers).
Win32OutputFile::CloseHandleFunction replacedCloseHandle = nullptr;

}  // namespace

std::unique_ptr<Win32OutputFile> Win32OutputFile::Create(std::wstring_view path) {
  std::wstring systemPath = LongPathForm(path, kWidePathPlainLimit);
  // Owned from here: an allocation that fails below closes it.
  UniqueHandle handle(CreateFileW(systemPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle) RaiseLastError();
  const DWORD type = GetFileType(handle.get());
  if (type == FILE_TYPE_UNKNOWN) throw OutputError(kOutputErrorNoFileType);
  return std::unique_ptr<Win32OutputFile>(new Win32OutputFile(std::move(handle), std::move(systemPath), type));
}

Win32OutputFile::Win32OutputFile(UniqueHandle handle, std::wstring systemPath, DWORD type)
    : handle_(std::move(handle)),
      systemPath_(std::move(systemPath)),
      characterDevice_(type == FILE_TYPE_CHAR),
      diskFile_(type == FILE_TYPE_DISK) {
  text_.emplace(static_cast<ByteSink&>(*this));
}

Win32OutputFile::~Win32OutputFile() {
  if (state_ == State::kOpen || state_ == State::kCloseFailed) Abandon();
}

void Win32OutputFile::ReplaceCloseHandleForTests(CloseHandleFunction close) noexcept { replacedCloseHandle = close; }

void Win32OutputFile::WriteBlock(const char* data, std::size_t size) {
  if (!IsOpen()) throw OutputError(kOutputErrorNotOpen);
  DWORD written = 0;
  if (!WriteFile(handle_.get(), data, static_cast<DWORD>(size), &written, nullptr)) RaiseLastError();
  // A write that succeeds with fewer bytes means the medium is full, and
  // GetLastError holds nothing for it: the runtime's own "disk full" code.
  if (written != size) throw OutputError(kOutputErrorDiskFull);
}

bool Win32OutputFile::CloseOwnedHandle() noexcept {
  const BOOL closed = replacedCloseHandle != nullptr ? replacedCloseHandle(handle_.get()) : CloseHandle(handle_.get());
  handle_.release();  // closed or not, the handle is no longer ours
  return closed != FALSE;
}

void Win32OutputFile::Close() {
  if (!IsOpen()) throw OutputError(kOutputErrorNotOpen);
  text_->Flush();  // a failure leaves the handle open
  if (!CloseOwnedHandle()) {
    const DWORD error = GetLastError();
    state_ = State::kCloseFailed;
    throw OutputError(static_cast<std::int32_t>(error));
  }
  state_ = State::kClosed;
}

AbandonResult Win32OutputFile::Abandon() noexcept {
  switch (state_) {
    case State::kOpen: {
      text_->Discard();
      // Emptied through the handle first: if a reader keeps the file from
      // being deleted, what stays is an empty file, not one that looks like
      // a result.
      bool emptied = true;
      if (diskFile_) {
        const LARGE_INTEGER start{};
        emptied = SetFilePointerEx(handle_.get(), start, nullptr, FILE_BEGIN) && SetEndOfFile(handle_.get());
      }
      CloseOwnedHandle();
      abandoned_ = Remove(emptied);
      break;
    }
    case State::kCloseFailed:
      // The handle is gone: the file is deleted, or emptied, by name.
      abandoned_ = Remove(false);
      break;
    case State::kClosed:  // a complete file is kept
      return AbandonResult{.removed = false};
    case State::kAbandoned:
      break;
  }
  state_ = State::kAbandoned;
  return abandoned_;
}

AbandonResult Win32OutputFile::Remove(bool emptied) noexcept {
  if (!diskFile_) return {};  // a device: nothing was made that could be left
  if (DeleteFileW(systemPath_.c_str())) return {};
  const auto code = static_cast<std::int32_t>(GetLastError());
  if (!emptied) {
    // Readers hold it with write sharing (they opened it while the run wrote).
    const UniqueHandle reopened(CreateFileW(systemPath_.c_str(), GENERIC_WRITE,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                            TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (reopened) emptied = true;
  }
  return {.removed = false, .code = code, .emptied = emptied};
}
