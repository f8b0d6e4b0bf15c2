// UTF-8 to and from UTF-16: the texts of error messages and of C++
// exceptions are UTF-8, the paths and the window's and console's texts
// UTF-16. Neither way fails: what cannot be converted becomes U+FFFD, as
// an error text must always be shown.
#pragma once

#include <string>
#include <string_view>

constexpr bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
constexpr bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// An unpaired surrogate becomes U+FFFD.
std::string Utf8FromUtf16(std::u16string_view text);

// Each invalid sequence becomes one U+FFFD: a byte that starts or continues
// none, a start cut short (by the end or by a byte that does not continue
// it), or a first byte with a second that makes an overlong form, a surrogate
// or a value above U+10FFFF (the two bytes), as the system's conversion
// counts them. No valid character after an invalid sequence is lost.
std::u16string U16FromUtf8(std::string_view text);
