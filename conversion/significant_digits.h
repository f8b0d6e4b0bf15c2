// Digit generation of the general and fixed-significant forms: the value
// rounded to 18 significant digits (ties to even), then cut at a precision
// and a decimal limit with halves rounded away from zero.
#pragma once

#include "conversion/number_forms.h"

struct SignificantDigits {
  enum class Kind { kFinite, kInfinity, kNaN };
  Kind kind = Kind::kFinite;
  bool negative = false;  // never set for a NaN or an empty digit string
  int exponent = 0;       // E: the value is 0.d1d2... × 10^E
  int count = 0;          // 0 to 18 digits
  char digits[18] = {};
};

// precision: 2 to 18 significant digits; decimal_limit: the most digits kept
// after the decimal point (9999 leaves only the precision). Must run inside an
// ExtendedPrecisionScope.
SignificantDigits GenerateSignificantDigits(Extended x, int precision, int decimal_limit) noexcept;
