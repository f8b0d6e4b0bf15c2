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

// value without leading zeros ("0" for zero), at least min_digits digits
// (zeros on its left), two digits at a time.
inline std::size_t WriteUnsigned(std::uint64_t value, char* out, int min_digits = 1) noexcept {
  char buffer[20];
  char* const end = buffer + sizeof buffer;
  char* first = end;
  while (value >= 100) {
    first -= 2;
    std::memcpy(first, kDigitPairs + 2 * (value % 100), 2);
    value /= 100;
  }
  if (value >= 10) {
    first -= 2;
    std::memcpy(first, kDigitPairs + 2 * value, 2);
  } else {
    *--first = static_cast<char>('0' + value);
  }
  const std::size_t count = static_cast<std::size_t>(end - first);
  std::size_t length = 0;
  for (std::size_t i = count; i < static_cast<std::size_t>(min_digits > 0 ? min_digits : 0); ++i) out[length++] = '0';
  std::memcpy(out + length, first, count);
  return length + count;
}

}  // namespace decimal_text
