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

// 10^0 ... 10^18.
inline constexpr std::uint64_t kPowersOfTen[] = {
    1u,
    10u,
    100u,
    1000u,
    10000u,
    100000u,
    1000000u,
    10000000u,
    100000000u,
    1000000000u,
    10000000000u,
    100000000000u,
    1000000000000u,
    10000000000000u,
    100000000000000u,
    1000000000000000u,
    10000000000000000u,
    100000000000000000u,
    1000000000000000000u,
};

// value / 10^power (power 0 to 18) with a constant divisor in each case: a
// multiplication, not a division instruction.
inline std::uint64_t DivideByPowerOfTen(std::uint64_t value, int power) noexcept {
  switch (power) {
    case 0:
      return value;
    case 1:
      return value / 10u;
    case 2:
      return value / 100u;
    case 3:
      return value / 1000u;
    case 4:
      return value / 10000u;
    case 5:
      return value / 100000u;
    case 6:
      return value / 1000000u;
    case 7:
      return value / 10000000u;
    case 8:
      return value / 100000000u;
    case 9:
      return value / 1000000000u;
    case 10:
      return value / 10000000000u;
    case 11:
      return value / 100000000000u;
    case 12:
      return value / 1000000000000u;
    case 13:
      return value / 10000000000000u;
    case 14:
      return value / 100000000000000u;
    case 15:
      return value / 1000000000000000u;
    case 16:
      return value / 10000000000000000u;
    case 17:
      return value / 100000000000000000u;
    default:
      return value / 1000000000000000000u;
  }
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

// value without leading zeros ("0" for zero), at least minDigits digits
// (zeros on its left).
inline std::size_t WriteUnsigned(std::uint64_t value, char* out, int minDigits = 1) noexcept {
  const int digits = DigitCount(value);
  const int count = digits < minDigits ? minDigits : digits;
  WriteDigitsRightToLeft(value, out, count);
  return static_cast<std::size_t>(count);
}

}  // namespace decimal_text
