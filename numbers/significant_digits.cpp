/*
 * Turns an extended value into a trimmed string of decimal digits with an exponent and sign.
 * Special values, zeros and denormals leave early; the rest are rounded to eighteen digits, then
 * cut and rounded a second time on the characters.
 */
#include "numbers/significant_digits.h"

#include "numbers/decimal_text.h"

namespace {

constexpr int kMaxDigits = 18;

}  // namespace

SignificantDigits GenerateSignificantDigits(Extended x, int precision, int decimalLimit) noexcept {
  SignificantDigits result;
  const ExtendedFields fields = SplitExtended(x);
  if (fields.exponentField == kExtendedExponentAllOnes) {
    result.kind = IsNaNFields(fields) ? SignificantDigits::Kind::kNaN : SignificantDigits::Kind::kInfinity;
    result.negative = result.kind == SignificantDigits::Kind::kInfinity && fields.negative;
    return result;
  }
  if (fields.exponentField == 0) return result;  // zeros and denormals

  // Eighteen significant digits, ties to even.
  const EighteenDigits rounded = RoundToEighteenDigits(fields.negative ? -x : x, fields.exponentField);
  int exponent = rounded.exponent;
  char digits[kMaxDigits];
  decimal_text::WriteEighteenDigits(rounded.digits, digits);

  int cut = exponent + decimalLimit;
  // A cut of exactly 0 goes on, since the first digit may still round up: 0.06 with limit 1
  // becomes 0.1.
  if (cut < 0) return result;  // nothing survives: zero
  if (cut > precision) cut = precision;
  if (cut > kMaxDigits) cut = kMaxDigits;

  result.exponent = exponent;
  if (cut < kMaxDigits && digits[cut] >= '5') {
    // Half or more of the last kept digit: round away from zero, dropping
    // the digits that carry past 9.
    int last = cut - 1;
    while (last >= 0 && digits[last] == '9') --last;
    // All kept digits were 9: 9.99 at precision 2 becomes "1" with exponent 2, which is 10.
    if (last < 0) {
      result.digits[0] = '1';
      result.count = 1;
      ++result.exponent;
    } else {
      for (int i = 0; i < last; ++i) result.digits[i] = digits[i];
      result.digits[last] = static_cast<char>(digits[last] + 1);
      result.count = last + 1;
    }
    result.negative = fields.negative;
    return result;
  }

  int count = cut;
  while (count > 0 && digits[count - 1] == '0') --count;
  for (int i = 0; i < count; ++i) result.digits[i] = digits[i];
  result.count = count;
  // With cut 0 and a first digit below 5 nothing is kept, so -0.04 at limit 1 loses its sign.
  result.negative = count > 0 && fields.negative;
  return result;
}
