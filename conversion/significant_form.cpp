// The fixed-significant form: N - 1 significant digits at most, and a number
// of decimals chosen by the magnitude class of the unrounded value.
#include <stdexcept>

#include "conversion/digit_layout.h"
#include "conversion/fpu_control.h"
#include "conversion/number_forms.h"

namespace {

// Decimals by magnitude class; the class limits belong to the upper class and
// every negative value falls into the last one (so does a NaN).
int DecimalCount(std::int32_t n, Extended x) {
  if (x >= 1000) return n - 5;
  if (x >= 100) return n - 4;
  if (x >= 10) return n - 3;
  return n - 2;
}

int PrecisionFor(std::int32_t n) {
  const std::int64_t precision = static_cast<std::int64_t>(n) - 1;
  return precision < 2 ? 2 : precision > 18 ? 18 : static_cast<int>(precision);
}

}  // namespace

std::size_t FormatSignificant(std::int32_t n, Extended x, char separator, char* out) {
  // Beyond 20 digits the text would outgrow kSignificantFormMax; the file
  // writer passes 6.
  if (n < kSignificantFormMinDigits || n > kSignificantFormMaxDigits) {
    throw std::out_of_range("FormatSignificant: digit count out of range");
  }
  int decimals;
  SignificantDigits digits;
  const int precision = PrecisionFor(n);
  {
    ExtendedPrecisionScope extended;
    decimals = DecimalCount(n, x);
    digits = GenerateSignificantDigits(x, precision, decimals);
  }
  if (std::size_t special = digit_layout::WriteSpecial(digits, out)) return special;

  std::size_t length = 0;
  if (digits.negative) out[length++] = '-';
  // An empty digit string is a zero and is laid out as one (all digits cut
  // away: with N of 1 or 2 a value beyond the precision gets here); the
  // scientific layout would have no first digit to write.
  const int exponent = digits.count == 0 ? 0 : digits.exponent;
  const int count = digits.count;
  if (exponent > precision) {
    return length + digit_layout::WriteScientific(digits, separator, decimals, out + length);
  }
  int next = 0;  // the next digit of the string to write
  if (exponent <= 0) {
    out[length++] = '0';
  } else {
    for (; next < exponent; ++next) out[length++] = next < count ? digits.digits[next] : '0';
  }
  if (decimals > 0) {
    out[length++] = separator;
    int written = 0;
    if (exponent < 0) {
      for (; written < -exponent && written < decimals; ++written) out[length++] = '0';
    }
    for (; written < decimals; ++written, ++next) out[length++] = next < count ? digits.digits[next] : '0';
  }
  return length;
}
