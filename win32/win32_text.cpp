/*
 * Converts UTF-8 with two calls of MultiByteToWideChar, one to measure and one to fill.
 */
#include "win32/win32_text.h"

#include <windows.h>

#include <climits>

std::wstring WideFromUtf8(std::string_view text) {
  // The call takes its length as an int and fails on 0, so both cases return empty here.
  if (text.empty() || text.size() > INT_MAX) return {};
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  return wide;
}

std::u16string U16FromUtf8(std::string_view text) { return U16FromWide(WideFromUtf8(text)); }
