// Text between the Windows API and the rest of the program. wchar_t and
// char16_t hold the same UTF-16 code units on Windows, so a text of one is
// viewed as the other without copying. UTF-8 to and from UTF-16 is portable
// (text/utf8.h).
#pragma once

#include <string>
#include <string_view>

#include "text/utf8.h"

static_assert(sizeof(wchar_t) == sizeof(char16_t), "the Windows API's wchar_t is UTF-16");

inline std::wstring_view WideView(std::u16string_view text) {
  return {reinterpret_cast<const wchar_t*>(text.data()), text.size()};
}

inline std::u16string_view U16View(std::wstring_view text) {
  return {reinterpret_cast<const char16_t*>(text.data()), text.size()};
}

// The text's buffer for a call that fills it with UTF-16.
inline wchar_t* WideBuffer(std::u16string& text) { return reinterpret_cast<wchar_t*>(text.data()); }

inline std::wstring WideFromU16(std::u16string_view text) { return std::wstring(WideView(text)); }
inline std::u16string U16FromWide(std::wstring_view text) { return std::u16string(U16View(text)); }

// Invalid UTF-8 sequences become U+FFFD: an error text must never fail.
inline std::wstring WideFromUtf8(std::string_view text) { return WideFromU16(U16FromUtf8(text)); }
