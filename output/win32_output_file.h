// The output file over the Windows file API: CreateFileW (write access, others
// may read, always a new or emptied file), WriteFile once per 64 KiB block,
// CloseHandle. Every failure raises OutputError with the system's code.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "output/output_file.h"
#include "output/text_output.h"

class Win32OutputFile final : public OutputFile, private ByteSink {
 public:
  // Throws OutputError: the code of CreateFileW's failure, or 105 when the
  // handle has no file type. A path beyond the wide file calls' plain limit
  // is opened in its long-path form (win32/win32_long_path.h).
  static std::unique_ptr<Win32OutputFile> Create(std::wstring_view path);

  ~Win32OutputFile() override;  // an open file is abandoned
  Win32OutputFile(const Win32OutputFile&) = delete;
  Win32OutputFile& operator=(const Win32OutputFile&) = delete;

  TextOutput& Text() override { return *text_; }
  void Close() override;
  void Abandon() noexcept override;

  bool IsOpen() const noexcept { return handle_ != nullptr; }

 private:
  Win32OutputFile(void* handle, std::wstring systemPath, bool characterDevice);

  void WriteBlock(const char* data, std::size_t size) override;
  bool IsCharacterDevice() const override { return characterDevice_; }

  void* handle_;              // HANDLE; null once closed
  std::wstring systemPath_;  // as opened, for deleting an abandoned file
  bool characterDevice_;
  bool diskFile_;
  std::optional<TextOutput> text_;  // made once the type above is known
};
