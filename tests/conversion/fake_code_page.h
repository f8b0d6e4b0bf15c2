// A code page for tests: Latin-1, with the full-width full stop best-fitted
// to "." and every other character beyond U+00FF written as "?".
#pragma once

#include "conversion/ansi_code_page.h"

class FakeCodePage final : public AnsiCodePage {
 public:
  std::string FromUtf16(std::u16string_view text) const override {
    std::string bytes;
    for (const char16_t c : text) bytes += c == u'\uFF0E' ? '.' : c < 0x100 ? static_cast<char>(c) : '?';
    return bytes;
  }
  std::u16string ToUtf16(std::string_view bytes) const override {
    std::u16string text;
    for (const char b : bytes) text += static_cast<char16_t>(static_cast<unsigned char>(b));
    return text;
  }
  std::optional<std::string> PathForOpening(std::u16string_view path) const override {
    for (const char16_t c : path) {
      if (c >= 0x100) return std::nullopt;  // no exact form, and no short name here
    }
    return FromUtf16(path);
  }
};
