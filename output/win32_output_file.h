// The output file over the Windows file API: CreateFileW (write access, others
// may read, always a new or emptied file), WriteFile once per 64 KiB block,
// CloseHandle. Every failure raises OutputError with the system's code.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "output/output_file.h"
#include "output/text_output.h"
#include "win32/win32_handle.h"

class Win32OutputFile final : public OutputFile, private ByteSink {
 public:
  // Throws OutputError: the code of CreateFileW's failure, or 105 when the
  // handle has no file type. A path beyond the wide file calls' plain limit
  // is opened in its long-path form (win32/win32_long_path.h). The handle is
  // closed again when anything after CreateFileW fails.
  static std::unique_ptr<Win32OutputFile> Create(std::wstring_view path);

  ~Win32OutputFile() override;  // an incomplete file is abandoned
  Win32OutputFile(const Win32OutputFile&) = delete;
  Win32OutputFile& operator=(const Win32OutputFile&) = delete;

  TextOutput& Text() override { return *text_; }
  // A failed CloseHandle gives the handle up all the same; the file is then
  // incomplete and Abandon removes it.
  void Close() override;
  AbandonResult Abandon() noexcept override;

  bool IsOpen() const noexcept { return state_ == State::kOpen; }

  // The call that closes an output file's handle: CloseHandle, or what a test
  // puts in its place. A close that fails (a delayed write failing on a
  // network share) cannot be arranged under Wine.
  using CloseHandleFunction = BOOL (*)(HANDLE);
  static void ReplaceCloseHandleForTests(CloseHandleFunction close) noexcept;

 private:
  enum class State { kOpen, kCloseFailed, kClosed, kAbandoned };

  Win32OutputFile(UniqueHandle handle, std::wstring systemPath, DWORD type);

  void WriteBlock(const char* data, std::size_t size) override;
  bool IsCharacterDevice() const override { return characterDevice_; }
  // Closes the handle through the replaceable call; the handle is given up
  // after the call, whatever it answered.
  bool CloseOwnedHandle() noexcept;
  // Deletes the file by name; when that fails, empties it by name unless it
  // already is.
  AbandonResult Remove(bool emptied) noexcept;

  UniqueHandle handle_;
  std::wstring systemPath_;  // as opened, for deleting an abandoned file
  bool characterDevice_;
  bool diskFile_;
  State state_ = State::kOpen;
  AbandonResult abandoned_{};
  std::optional<TextOutput> text_;  // made once the type above is known
};
