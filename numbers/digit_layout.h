// Layouts shared by the general and fixed-significant forms.
#pragma once

#include <cstddef>
#include <cstring>

#include "numbers/decimal_text.h"
#include "numbers/significant_digits.h"

namespace digit_layout {

// "INF", "-INF" or "NAN"; answers 0 for a finite result.
inline std::size_t WriteSpecial(const SignificantDigits& digits, char* out) noexcept {
  switch (digits.kind) {
    case SignificantDigits::Kind::kNaN:
      std::memcpy(out, "NAN", 3);
      return 3;
    case SignificantDigits::Kind::kInfinity:
      if (digits.negative) {
        std::memcpy(out, "-INF", 4);
        return 4;
      }
      std::memcpy(out, "INF", 3);
      return 3;
    case SignificantDigits::Kind::kFinite:
      break;
  }
  return 0;
}

// d1[sep d2...dk]E[-]|E-1|, the exponent with at least exponentDigits digits.
// The sign of the value is written by the caller.
inline std::size_t WriteScientific(const SignificantDigits& digits, char separator, int exponentDigits,
                                   char* out) noexcept {
  std::size_t length = 0;
  out[length++] = digits.digits[0];
  if (digits.count > 1) {
    out[length++] = separator;
    std::memcpy(out + length, digits.digits + 1, static_cast<std::size_t>(digits.count - 1));
    length += static_cast<std::size_t>(digits.count - 1);
  }
  out[length++] = 'E';
  int power = digits.exponent - 1;
  if (power < 0) {
    out[length++] = '-';
    power = -power;
  }
  return length + decimal_text::WriteUnsigned(static_cast<unsigned>(power), out + length, exponentDigits);
}

}  // namespace digit_layout
