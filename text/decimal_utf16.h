// Integers as UTF-16 decimal text, for the messages of the window and the
// console converter.
#pragma once

#include <string>

inline std::u16string DecimalUtf16(long long value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}
