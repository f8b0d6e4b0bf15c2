/*
 * Picks the way of writing once, in the constructor, and Write follows it; without a usable
 * handle, text is dropped silently.
 */
#include "cli/win32_console_text.h"

#include <windows.h>

#include <string>

#include "text/utf8.h"
#include "win32/win32_text.h"

ConsoleText::ConsoleText(Stream stream)
    : handle_(GetStdHandle(stream == Stream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE)) {
  DWORD mode = 0;
  // GetConsoleMode succeeds only for a console handle, which tells a console from a file or a
  // pipe.
  console_ = handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr && GetConsoleMode(handle_, &mode) != 0;
}

std::optional<int> ConsoleText::Columns() const {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!console_ || !GetConsoleScreenBufferInfo(handle_, &info) || info.dwSize.X <= 0) return std::nullopt;
  return info.dwSize.X;
}

void ConsoleText::Write(std::u16string_view text) {
  // GetStdHandle gives null when the process has no such stream.
  if (handle_ == INVALID_HANDLE_VALUE || handle_ == nullptr || text.empty()) return;
  DWORD written = 0;
  if (console_) {
    WriteConsoleW(handle_, WideView(text).data(), static_cast<DWORD>(text.size()), &written, nullptr);
  } else {
    const std::string bytes = Utf8FromUtf16(text);
    WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  }
}

void ConsoleText::WriteLine(std::u16string_view text) {
  std::u16string line(text);
  // Joined first, so that text and line end go out in one Write.
  line += u"\r\n";
  Write(line);
}
