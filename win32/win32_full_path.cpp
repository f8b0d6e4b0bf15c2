/*
 * Resolves a path with GetFullPathNameW, enlarging the buffer until the result fits.
 */
#include "win32/win32_full_path.h"

#include <windows.h>

std::wstring FullPath(std::wstring_view path) {
  const std::wstring given(path);
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) return given;
    if (length < full.size()) {
      full.resize(length);
      return full;
    }
    // On a short buffer the call returns the size with the terminating null: 301 for 300
    // characters, which then fits.
    full.resize(length);
  }
}
