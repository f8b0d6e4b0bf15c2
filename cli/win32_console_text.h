// Text to the console or to a redirected stream: UTF-16 through
// WriteConsoleW when the handle is a console, UTF-8 bytes otherwise, so that
// paths in any script come out right whatever the code page.
#pragma once

#include <optional>
#include <string_view>

class ConsoleText {
 public:
  enum class Stream { Output, Error };
  explicit ConsoleText(Stream stream);

  bool IsConsole() const { return console_; }
  // The console's width in columns (where a line wraps); none when the
  // stream is not a console or the console does not tell.
  std::optional<int> Columns() const;
  void Write(std::u16string_view text);
  void WriteLine(std::u16string_view text);

 private:
  void* handle_;
  bool console_;
};
