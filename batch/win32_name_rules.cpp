#include "batch/win32_name_rules.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shlwapi.h>

#include <string>
#include <utility>

#include "win32/win32_text.h"

bool Win32NameRules::Less(std::u16string_view a, std::u16string_view b) const {
  const int order = StrCmpLogicalW(WideFromU16(a).c_str(), WideFromU16(b).c_str());
  // Names it holds equal (they differ in case only) keep one order too.
  return order != 0 ? order < 0 : a < b;
}

namespace {

// Every character's upper case, made with one call of the system when a key
// is first asked for (a call per character would cost more than the walk).
const std::u16string& UpperCaseTable() {
  static const std::u16string table = [] {
    std::u16string keys(0x10000, u'\0');
    for (std::size_t c = 0; c < keys.size(); ++c) keys[c] = static_cast<char16_t>(c);
    // Two runs of whole characters, around the surrogates (which stand for
    // themselves) and NUL; where the system refuses, characters stay
    // themselves.
    for (const auto& [first, end] : {std::pair<std::size_t, std::size_t>{1, 0xD800}, {0xE000, 0x10000}}) {
      const std::u16string run = keys.substr(first, end - first);
      std::u16string upper(run.size(), u'\0');
      const int length = static_cast<int>(run.size());
      if (LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, WideView(run).data(), length, WideBuffer(upper), length,
                        nullptr, nullptr, 0) == length) {
        keys.replace(first, run.size(), upper);
      }
    }
    return keys;
  }();
  return table;
}

}  // namespace

char16_t Win32NameRules::CaseKey(char16_t c) const { return UpperCaseTable()[c]; }
