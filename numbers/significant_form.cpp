// The fixed-significant form: N - 1 significant digits at most, and a number
// of decimals chosen by the magnitude class of the unrounded value.
#include <cstring>
#include <stdexcept>

#include "numbers/decimal_text.h"
#include "numbers/digit_layout.h"
#include "numbers/fpu_control.h"
#include "numbers/number_form_paths.h"
#include "numbers/number_forms.h"

namespace {

using decimal_text::DivideByPowerOfTen;
using decimal_text::kPowersOfTen;

// "0", the separator and `decimals` zeros: zeros and denormals.
std::size_t ZeroLayout(int decimals, char separator, char* out) noexcept {
  out[0] = '0';
  out[1] = separator;
  std::memset(out + 2, '0', static_cast<std::size_t>(decimals));
  return static_cast<std::size_t>(decimals) + 2;
}

// The fixed layout without the digit string: the kept digits, cut and rounded
// like the digit generation does, are the value times 10^decimals as one
// integer, written with the separator before its last `decimals` digits.
// Answers 0 for what it leaves to the digit-string path: infinities, NaNs,
// values that cut to nothing, and the scientific layout. Needs decimals >= 1
// and precision <= 17. Must run inside an ExtendedPrecisionScope.
std::size_t FixedLayoutFast(Extended x, const ExtendedFields& fields, int precision, int decimals, char separator,
                            char* out) noexcept {
  if (fields.exponentField == 0) return ZeroLayout(decimals, separator, out);
  if (fields.exponentField == kExtendedExponentAllOnes) return 0;
  const EighteenDigits rounded = RoundToEighteenDigits(fields.negative ? -x : x, fields.exponentField);
  if (rounded.digits >= kPowersOfTen[18]) return 0;  // an encoding the x87 does not compute with
  const int exponent = rounded.exponent;
  int cut = exponent + decimals;
  if (cut < 0) return 0;
  if (cut > precision) cut = precision;
  // d1 ... d(cut+1), then halves and more of d(cut+1) round d(cut) up.
  const std::uint64_t head = DivideByPowerOfTen(rounded.digits, 17 - cut);
  std::uint64_t kept = head / 10;
  if (head % 10 >= 5) ++kept;
  // A carry past d1 leaves the digit string "1" one place higher.
  const int shownExponent = kept == kPowersOfTen[cut] ? exponent + 1 : exponent;
  if (kept != 0 && shownExponent > precision) return 0;
  const int zeros = exponent + decimals - cut;  // positions between the cut and the last decimal
  if (zeros > 17 - cut) return 0;
  const std::uint64_t scaled = kept * kPowersOfTen[zeros];

  // Right to left: the decimals, the separator, the integer digits.
  int digits = decimal_text::DigitCount(scaled);
  if (digits < decimals + 1) digits = decimals + 1;
  const bool minus = fields.negative && scaled != 0;
  const std::size_t length = static_cast<std::size_t>(digits) + 1 + (minus ? 1 : 0);
  char* const integerPart = out + (minus ? 1 : 0);
  const int integerDigits = digits - decimals;
  const std::uint64_t integerValue = DivideByPowerOfTen(scaled, decimals);
  const std::uint64_t fraction = scaled - integerValue * kPowersOfTen[decimals];
  decimal_text::WriteDigitsRightToLeft(fraction, integerPart + integerDigits + 1, decimals);
  integerPart[integerDigits] = separator;
  decimal_text::WriteDigitsRightToLeft(integerValue, integerPart, integerDigits);
  if (minus) out[0] = '-';
  return length;
}

int DecimalCount(std::int32_t n, Extended x) {
  if (x >= 1000) return n - 5;
  if (x >= 100) return n - 4;
  if (x >= 10) return n - 3;
  return n - 2;
}

// The same classes decided on the fields of x, without x87 comparisons: the
// fields of a normal positive value order like the values. Answers
// kUndecided for the encodings the x87 compares as unordered (NaNs,
// unnormals), which DecimalCount then decides.
constexpr int kUndecided = -1000;

int DecimalCountFromFields(std::int32_t n, const ExtendedFields& fields) noexcept {
  if (fields.negative || fields.exponentField == 0) return n - 2;  // negatives, zeros, denormals
  if ((fields.significand >> 63) == 0) return kUndecided;          // no integer bit: unnormal
  if (fields.exponentField == kExtendedExponentAllOnes) {
    return (fields.significand << 1) == 0 ? n - 5 : kUndecided;  // +infinity, or a NaN
  }
  const auto atLeast = [&fields](std::uint16_t exponentField, std::uint64_t significand) {
    return fields.exponentField > exponentField ||
           (fields.exponentField == exponentField && fields.significand >= significand);
  };
  if (atLeast(0x4008, 0xFA00000000000000u)) return n - 5;  // 1000 = 1.953125 × 2^9
  if (atLeast(0x4005, 0xC800000000000000u)) return n - 4;  // 100 = 1.5625 × 2^6
  if (atLeast(0x4002, 0xA000000000000000u)) return n - 3;  // 10 = 1.25 × 2^3
  return n - 2;
}

int PrecisionFor(std::int32_t n) {
  const std::int64_t precision = static_cast<std::int64_t>(n) - 1;
  return precision < 2 ? 2 : precision > 18 ? 18 : static_cast<int>(precision);
}

std::size_t FromDigitString(int precision, int decimals, Extended x, char separator, char* out);

std::size_t Format(std::int32_t n, Extended x, char separator, char* out, bool allowFast) {
  // Beyond 20 digits the text would outgrow kSignificantFormMax; the file
  // writer passes 6.
  if (n < kSignificantFormMinDigits || n > kSignificantFormMaxDigits) {
    throw std::out_of_range("FormatSignificant: digit count out of range");
  }
  const int precision = PrecisionFor(n);
  ExtendedPrecisionScope extended;
  if (!allowFast) return FromDigitString(precision, DecimalCount(n, x), x, separator, out);
  const ExtendedFields fields = SplitExtended(x);
  int decimals = DecimalCountFromFields(n, fields);
  if (decimals == kUndecided) decimals = DecimalCount(n, x);
  // Every realistic coordinate and angle takes the fast way: at least one
  // decimal and fewer than 18 digits kept.
  if (decimals >= 1 && precision <= 17) {
    if (const std::size_t length = FixedLayoutFast(x, fields, precision, decimals, separator, out)) return length;
  }
  return FromDigitString(precision, decimals, x, separator, out);
}

std::size_t FromDigitString(int precision, int decimals, Extended x, char separator, char* out) {
  const SignificantDigits digits = GenerateSignificantDigits(x, precision, decimals);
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

}  // namespace

std::size_t FormatSignificant(std::int32_t n, Extended x, char separator, char* out) {
  return Format(n, x, separator, out, true);
}

std::size_t FormatSignificantByDigitString(std::int32_t n, Extended x, char separator, char* out) {
  return Format(n, x, separator, out, false);
}
