// The output file over the Windows file API: CreateFileW (write access, others
// may read, always a new or emptied file), WriteFile once per 64 KiB block,
// CloseHandle. Every failure raises OutputError with the system's code.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "conversion/output_file.h"
#include "conversion/text_output.h"

class Win32OutputFile final : public OutputFile, private ByteSink {
 public:
  // Throws OutputError: the code of CreateFileW's failure, or 105 when the
  // handle has no file type. Paths beyond MAX_PATH work (see the .cpp). The
  // handle is closed again when anything after CreateFileW fails.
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
  struct HandleCloser {
    void operator()(HANDLE handle) const noexcept { CloseHandle(handle); }
  };
  using OwnedHandle = std::unique_ptr<void, HandleCloser>;

  enum class State { kOpen, kCloseFailed, kClosed, kAbandoned };

  Win32OutputFile(OwnedHandle handle, std::wstring system_path, DWORD type);

  void WriteBlock(const char* data, std::size_t size) override;
  bool IsCharacterDevice() const override { return character_device_; }
  // Closes the handle through the replaceable call; the handle is given up
  // after the call, whatever it answered.
  bool CloseOwnedHandle() noexcept;
  // Deletes the file by name; when that fails, empties it by name unless it
  // already is.
  AbandonResult Remove(bool emptied) noexcept;

  OwnedHandle handle_;
  std::wstring system_path_;  // as opened, for deleting an abandoned file
  bool character_device_;
  bool disk_file_;
  State state_ = State::kOpen;
  AbandonResult abandoned_{};
  std::optional<TextOutput> text_;  // made once the type above is known
};

// The form of a path handed to the file API: paths longer than MAX_PATH - 12
// are made absolute and given the \\?\ (or \\?\UNC\) prefix so that they are
// neither cut nor refused. Exposed for tests.
std::wstring Win32SystemPath(std::wstring_view path);
