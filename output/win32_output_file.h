// The output file over the Windows file API. An output on disk is written
// under a temporary name beside it (output/temporary_output_name.h), flushed
// to the disk and only then put in place of the output in one step, so that
// the output's name holds a complete file or what it held before, whatever
// ends the run: a failure, a stop, or the process being killed (the temporary
// is made to vanish when its last handle closes, until Close keeps it). A
// device (NUL, a console) is written directly. Others may read the file being
// written. While it is written, what has reached the file goes on to the
// disk in the background (output/win32_background_flush.h). Every failure
// raises OutputError with the system's code.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "output/output_file.h"
#include "output/text_output.h"
#include "output/win32_background_flush.h"
#include "win32/win32_handle.h"

class Win32OutputFile final : public OutputFile, private ByteSink {
 public:
  // Checks the output's name as its replacement will need it
  // (CheckOutputPlace: 3, 5, 32, 105), removes what earlier runs left of
  // this output, and makes the temporary (the codes of CreateFileW; code 5
  // with a detail that names the rights a folder must give, also when the
  // folder lets files be created but not deleted). A path
  // beyond the wide file calls' plain limit is opened in its long-path form
  // (win32/win32_long_path.h). The handle is closed again when anything after
  // CreateFileW fails.
  static std::unique_ptr<Win32OutputFile> Create(std::wstring_view path);

  ~Win32OutputFile() override;  // an incomplete file is abandoned
  Win32OutputFile(const Win32OutputFile&) = delete;
  Win32OutputFile& operator=(const Win32OutputFile&) = delete;

  TextOutput& Text() override { return *text_; }
  // Writes the buffered bytes, gives the file the time it was made as its
  // last write, flushes it (FlushFileBuffers), closes it and puts it in place
  // of the output. A failure at any step leaves the output as it was; a
  // failed CloseHandle gives the handle up all the same. Abandon then removes
  // the temporary.
  void Close() override;
  AbandonResult Abandon() noexcept override;
  std::u16string PathWritten() const override;

  bool IsOpen() const noexcept { return state_ == State::kOpen; }

  // The calls that flush and close an output file's handle: FlushFileBuffers
  // and CloseHandle, or what a test puts in their place. A flush or a close
  // that fails (a delayed write failing on a network share) cannot be
  // arranged under Wine.
  using HandleFunction = BOOL (*)(HANDLE);
  static void ReplaceFlushForTests(HandleFunction flush) noexcept;
  static void ReplaceCloseHandleForTests(HandleFunction close) noexcept;
  // The call that marks the temporary to vanish with its last handle (and
  // keeps it again): a folder that refuses it (a share that lets files be
  // created but not deleted) cannot be arranged under Wine.
  using MarkFunction = BOOL (*)(HANDLE, BOOL deleted);
  static void ReplaceMarkForDeletionForTests(MarkFunction mark) noexcept;

 private:
  enum class State {
    kOpen,
    kUnplaced,  // the handle is given up; the file is still under its temporary name
    kClosed,    // complete and in place
    kAbandoned,
  };

  // `output` is empty for a device, which is written in place.
  Win32OutputFile(UniqueHandle handle, std::wstring systemPath, std::wstring output, DWORD type, FILETIME made,
                  bool deletedWhenClosed);

  [[noreturn]] static void RefuseFolderWithoutDeletion(UniqueHandle handle, const std::wstring& temporary);

  void WriteBlock(const char* data, std::size_t size) override;
  // Ends the background flush; throws the error of one that failed.
  void EndBackgroundFlush();
  bool IsCharacterDevice() const override { return characterDevice_; }
  // Closes the handle through the replaceable call; the handle is given up
  // after the call, whatever it answered.
  bool CloseOwnedHandle() noexcept;
  // Deletes the file by name; when that fails, empties it by name unless it
  // already is.
  AbandonResult Remove(bool emptied) noexcept;

  UniqueHandle handle_;
  std::wstring systemPath_;  // the file written, as opened: the temporary, or the device
  std::wstring output_;      // where Close puts it, as the file calls take it; empty for a device
  FILETIME made_;            // when the temporary was made, by the file system's clock
  bool deletedWhenClosed_;   // the temporary vanishes with its last handle until Close keeps it
  bool characterDevice_;
  bool diskFile_;
  State state_ = State::kOpen;
  AbandonResult abandoned_{};
  std::optional<TextOutput> text_;                    // made once the type above is known
  std::unique_ptr<Win32BackgroundFlush> background_;  // a file on disk, while it is open
};
