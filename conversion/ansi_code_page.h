// Conversions between UTF-16 and the system's ANSI code page. On Windows they
// are WideCharToMultiByte/MultiByteToWideChar with the code page read once at
// start-up (win32_ansi_code_page.h); native tests use a simple stand-in.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class AnsiCodePage {
 public:
  virtual ~AnsiCodePage() = default;
  // Text for the file: flags 0, so characters without a mapping become the
  // code page's default character or a best-fit look-alike.
  virtual std::string FromUtf16(std::u16string_view text) const = 0;
  // 8-bit text from the code page (flags 0).
  virtual std::u16string ToUtf16(std::string_view bytes) const = 0;
  // A path to hand to the core library, naming exactly the same file: the
  // path itself when it has an exact form in the code page (no best fit, no
  // default character) and fits the 8-bit file calls (below MAX_PATH),
  // otherwise its short (8.3) form when that has one; nothing when neither
  // exists.
  virtual std::optional<std::string> PathForOpening(std::u16string_view path) const = 0;
};
