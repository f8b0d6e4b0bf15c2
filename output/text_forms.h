// The two 8-bit conversions that feed the text forms from the core library's
// fixed-size records.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Bytes of a NUL-terminated string up to the NUL (not copied) or until
// maxBytes bytes were copied; maxBytes above 255 counts as 255, and a null
// source gives the empty string.
std::string CopyNulTerminated(const char* source, std::size_t maxBytes);

// An 8-bit character array of `length` bytes read as a string: the bytes
// before its first NUL, or all of them when it has none. (Decoding from the
// ANSI code page is AnsiCodePage::ToUtf16.)
std::string_view CharacterArrayText(const char* array, std::size_t length);
