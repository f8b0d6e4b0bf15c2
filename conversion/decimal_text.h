// Writing unsigned integers as ASCII decimal digits, two at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace decimal_text {

inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// value < 10^9 as exactly nine digits, leading zeros included.
inline void WriteNineDigits(std::uint32_t value, char* out) noexcept {
  out[0] = static_cast<char>('0' + value / 100000000);
  value %= 100000000;
  for (int i = 7; i >= 1; i -= 2) {
    std::memcpy(out + i, kDigitPairs + 2 * (value % 100), 2);
    value /= 100;
  }
}

// value < 10^18 as exactly eighteen digits, leading zeros included.
inline void WriteEighteenDigits(std::uint64_t value, char* out) noexcept {
  WriteNineDigits(static_cast<std::uint32_t>(value / 1000000000u), out);
  WriteNineDigits(static_cast<std::uint32_t>(value % 1000000000u), out + 9);
}

// The number of decimal digits of value (1 for zero).
inline int DigitCount(std::uint64_t value) noexcept {
  int count = 1;
  std::uint64_t limit = 10;
  while (count < 20 && value >= limit) {
    ++count;
    if (count < 20) limit *= 10;
  }
  return count;
}

// The last `count` digits of value, written from the right end of
// out[0..count), two at a time; leading zeros included.
inline void WriteDigitsRightToLeft(std::uint64_t value, char* out, int count) noexcept {
  char* position = out + count;
  while (count >= 2) {
    position -= 2;
    std::memcpy(position, kDigitPairs + 2 * (value % 100), 2);
    value /= 100;
    count -= 2;
  }
  if (count == 1) *--position = static_cast<char>('0' + value % 10);
}

// value without leading zeros ("0" for zero), at least min_digits digits
// (zeros on its left).
inline std::size_t WriteUnsigned(std::uint64_t value, char* out, int min_digits = 1) noexcept {
  const int digits = DigitCount(value);
  const int count = digits < min_digits ? min_digits : digits;
  WriteDigitsRightToLeft(value, out, count);
  return static_cast<std::size_t>(count);
}

}  // namespace decimal_text
