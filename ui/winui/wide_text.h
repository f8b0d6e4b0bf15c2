// Conversions between the UTF-8 texts of C++ exceptions and the UTF-16 texts
// of the Windows API.
#pragma once

#include <string>
#include <string_view>

namespace winui {

std::wstring WideFromUtf8(std::string_view text);
std::u16string U16FromWide(std::wstring_view text);
std::wstring WideFromU16(std::u16string_view text);

}  // namespace winui
