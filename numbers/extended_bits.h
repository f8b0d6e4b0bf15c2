// The fields of an x87 extended value and exact integer rounding on the x87.
#pragma once

#include <cstdint>
#include <cstring>

#include "numbers/number_forms.h"

struct ExtendedFields {
  std::uint64_t significand;    // explicit integer bit included
  std::uint16_t exponentField;  // biased by 16383; all ones for infinities and NaNs
  bool negative;
};

inline constexpr std::uint16_t kExtendedExponentAllOnes = 0x7FFF;
inline constexpr int kExtendedExponentBias = 16383;

inline ExtendedFields SplitExtended(Extended x) noexcept {
  unsigned char bytes[10];
  std::memcpy(bytes, &x, sizeof bytes);  // little-endian: significand, then sign and exponent
  ExtendedFields fields;
  std::memcpy(&fields.significand, bytes, 8);
  const std::uint16_t signExponent = static_cast<std::uint16_t>(bytes[8] | (bytes[9] << 8));
  fields.exponentField = signExponent & 0x7FFF;
  fields.negative = (signExponent & 0x8000) != 0;
  return fields;
}

inline bool IsNaNFields(const ExtendedFields& f) noexcept {
  return f.exponentField == kExtendedExponentAllOnes && (f.significand << 1) != 0;
}

// Rounds with the x87's current rounding (to nearest, ties to even, inside an
// ExtendedPrecisionScope) to a signed 64-bit integer in one instruction.
inline std::int64_t RoundToInteger(Extended x) noexcept {
  std::int64_t result;
  asm("fistpll %0" : "=m"(result) : "t"(x) : "st");
  return result;
}

// floor(e × log10(2)) as the forms compute it: e × 19728 / 65536 on
// integers, towards minus infinity also for negative e.
inline int DecimalExponentEstimate(int binaryExponent) noexcept { return (binaryExponent * 19728) >> 16; }
