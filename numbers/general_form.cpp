// The general form: up to 15 significant digits, no trailing zeros, plain
// notation for exponents -3..15, scientific outside.
#include "numbers/digit_layout.h"
#include "numbers/fpu_control.h"
#include "numbers/number_forms.h"

namespace {

constexpr int kGeneralPrecision = 15;
// Even the smallest normal values, near 10^-4932, leave exponent + 9999 far above 15, so only the
// precision ever cuts the digits.
constexpr int kNoDecimalLimit = 9999;

}  // namespace

std::size_t FormatGeneral(Extended x, char separator, char* out) {
  SignificantDigits digits;
  {
    ExtendedPrecisionScope precision;
    digits = GenerateSignificantDigits(x, kGeneralPrecision, kNoDecimalLimit);
  }
  if (std::size_t special = digit_layout::WriteSpecial(digits, out)) return special;
  // An empty digit string is zero and carries no sign, so -0 also gives "0".
  if (digits.count == 0) {
    out[0] = '0';
    return 1;
  }

  std::size_t length = 0;
  if (digits.negative) out[length++] = '-';
  const int exponent = digits.exponent;
  const int count = digits.count;
  // The digits stand for 0.d1d2... × 10^exponent: 0.0001 has exponent -3 and stays plain, 0.00001
  // has -4 and becomes 1E-5.
  if (exponent > kGeneralPrecision || exponent < -3) {
    return length + digit_layout::WriteScientific(digits, separator, 1, out + length);
  }
  if (exponent <= 0) {
    out[length++] = '0';
    out[length++] = separator;
    for (int i = 0; i < -exponent; ++i) out[length++] = '0';
    std::memcpy(out + length, digits.digits, static_cast<std::size_t>(count));
    return length + static_cast<std::size_t>(count);
  }
  // Trailing zeros were trimmed, so integer places past the string are refilled: "12" with
  // exponent 4 gives 1200.
  for (int i = 0; i < exponent; ++i) out[length++] = i < count ? digits.digits[i] : '0';
  if (count > exponent) {
    out[length++] = separator;
    for (int i = exponent; i < count; ++i) out[length++] = digits.digits[i];
  }
  return length;
}
