#include "ui/winui/wide_text.h"

#include <windows.h>

namespace winui {

std::wstring WideFromUtf8(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  return wide;
}

// wchar_t is 16 bits wide on Windows: both are the same UTF-16 code units.
std::u16string U16FromWide(std::wstring_view text) { return {text.begin(), text.end()}; }
std::wstring WideFromU16(std::u16string_view text) { return {text.begin(), text.end()}; }

}  // namespace winui
