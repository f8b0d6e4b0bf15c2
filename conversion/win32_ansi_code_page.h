// AnsiCodePage over WideCharToMultiByte/MultiByteToWideChar with the code page
// the system gives (GetACP), read once when the object is made.
#pragma once

#include "conversion/ansi_code_page.h"

class Win32AnsiCodePage final : public AnsiCodePage {
 public:
  Win32AnsiCodePage();
  explicit Win32AnsiCodePage(unsigned codePage) : codePage_(codePage) {}

  std::string FromUtf16(std::u16string_view text) const override;
  std::u16string ToUtf16(std::string_view bytes) const override;
  std::optional<std::string> PathForOpening(std::u16string_view path) const override;

  unsigned CodePage() const noexcept { return codePage_; }

 private:
  // The text in the code page when every character has an exact form there.
  std::optional<std::string> ExactForm(std::u16string_view text) const;

  unsigned codePage_;
};
