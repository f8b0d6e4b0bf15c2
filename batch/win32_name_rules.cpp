#include "batch/win32_name_rules.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shlwapi.h>

#include <string>

#include "win32/win32_text.h"

bool Win32NameRules::Less(std::u16string_view a, std::u16string_view b) const {
  const int order = StrCmpLogicalW(WideFromU16(a).c_str(), WideFromU16(b).c_str());
  // Names it holds equal (they differ in case only) keep one order too.
  return order != 0 ? order < 0 : a < b;
}

// Ordinal with case ignored is how file names are compared: the system's
// upper-case table, the same in every locale.
bool Win32NameRules::SameIgnoringCase(char16_t a, char16_t b) const {
  if (a == b) return true;
  const wchar_t wideA = static_cast<wchar_t>(a), wideB = static_cast<wchar_t>(b);
  return CompareStringOrdinal(&wideA, 1, &wideB, 1, TRUE) == CSTR_EQUAL;
}
