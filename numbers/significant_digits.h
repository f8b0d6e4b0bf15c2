// Digit generation of the general and fixed-significant forms: the value
// rounded to 18 significant digits (ties to even), then cut at a precision
// and a decimal limit with halves rounded away from zero.
#pragma once

#include <cstdint>

#include "numbers/extended_bits.h"
#include "numbers/number_forms.h"
#include "numbers/powers_of_ten.h"

struct SignificantDigits {
  enum class Kind { kFinite, kInfinity, kNaN };
  Kind kind = Kind::kFinite;
  bool negative = false;  // never set for a NaN or an empty digit string
  int exponent = 0;       // E: the value is 0.d1d2... × 10^E
  int count = 0;          // 0 to 18 digits
  char digits[18] = {};
};

// precision: 2 to 18 significant digits; decimalLimit: the most digits kept
// after the decimal point (9999 leaves only the precision). Must run inside an
// ExtendedPrecisionScope.
SignificantDigits GenerateSignificantDigits(Extended x, int precision, int decimalLimit) noexcept;

// The first step of the digit generation: a finite, nonzero magnitude (its
// exponent field neither 0 nor all ones) rounded to 18 significant digits,
// ties to even. The value is 0.digits × 10^exponent, digits < 10^18 written
// with 18 digits (the first is never 0). Must run inside an
// ExtendedPrecisionScope.
struct EighteenDigits {
  std::uint64_t digits;
  int exponent;
};

inline EighteenDigits RoundToEighteenDigits(Extended magnitude, std::uint16_t exponentField) noexcept {
  constexpr int kMaxDigits = 18;
  constexpr std::int64_t kTenToTheEighteen = 1000000000000000000;
  int exponent = DecimalExponentEstimate(exponentField - kExtendedExponentBias) + 1;
  std::int64_t scaled = RoundToInteger(ScaleByPowerOfTen(magnitude, kMaxDigits - exponent));
  if (scaled >= kTenToTheEighteen) {
    scaled = RoundToInteger(static_cast<Extended>(scaled) / 10);
    ++exponent;
  }
  return {static_cast<std::uint64_t>(scaled), exponent};
}
