// UTF-8 of UTF-16 text, as the console converter writes paths to a file and
// as a test's own messages show a std::u16string or std::wstring
// (SCOPED_TRACE, << after an assertion). GoogleTest prints such a string
// among an assertion's values itself (u"..." with escapes).
#pragma once

#include <string>
#include <string_view>

#include "text/utf8.h"

inline std::string Utf8(std::u16string_view text) { return Utf8FromUtf16(text); }

#ifdef _WIN32
// wchar_t holds UTF-16 on Windows.
inline std::string Utf8(std::wstring_view text) {
  return Utf8FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}
#endif
