// The width form w:d: the value rounded to d decimals (halves away from zero,
// decided on 17 decimals of the scaled value), padded with spaces on the left
// up to w characters; a scientific layout beyond 10^36. Always '.'.
#include <cstring>

#include "numbers/decimal_text.h"
#include "numbers/extended_bits.h"
#include "numbers/fpu_control.h"
#include "numbers/number_form_paths.h"
#include "numbers/number_forms.h"
#include "numbers/powers_of_ten.h"

namespace {

constexpr int kMaxWidth = 255;
constexpr int kMaxDecimals = 216;
constexpr int kMaxPlainExponent = 35;
constexpr std::int64_t kTenToTheEighteen = 1000000000000000000;

// g0 g1 . g2 g3 ...: the digits of s (1 <= s < 16, or below 1 when the
// value is), as many as the layouts need.
struct WidthDigits {
  char g[kMaxPlainExponent + 2 + kMaxDecimals + 1];
};

// Writes g0..g18 of s × 10^17, then cuts at gn: zeros appended up to gn when
// n >= 18, otherwise rounded at g(n+1), halves up.
void GenerateWidthDigits(Extended s, int n, WidthDigits& digits) {
  std::int64_t t = RoundToInteger(s * kPowersOfTenT1[17]);
  if (t >= kTenToTheEighteen) {
    digits.g[0] = '1';
    t -= kTenToTheEighteen;
  } else {
    digits.g[0] = '0';
  }
  decimal_text::WriteEighteenDigits(static_cast<std::uint64_t>(t), digits.g + 1);
  if (n >= 18) {
    std::memset(digits.g + 19, '0', static_cast<std::size_t>(n - 18));
    return;
  }
  if (digits.g[n + 1] >= '5') {
    int i = n;
    while (digits.g[i] == '9') digits.g[i--] = '0';
    ++digits.g[i];
  }
}

std::size_t PadLeft(const char* text, std::size_t length, int width, char* out) {
  std::size_t padding =
      width > 0 && static_cast<std::size_t>(width) > length ? static_cast<std::size_t>(width) - length : 0;
  std::memset(out, ' ', padding);
  std::memmove(out + padding, text, length);
  return padding + length;
}

std::size_t WriteScientific(Extended s, int k, bool negative, int width, char* out) {
  int n = width - 8;
  n = n < 2 ? 2 : n > 18 ? 18 : n;
  WidthDigits digits;
  GenerateWidthDigits(s, n, digits);
  int first = 1;
  if (digits.g[0] != '0') {
    first = 0;
    ++k;
  }
  std::size_t length = 0;
  for (int i = width - n - 8; i > 0; --i) out[length++] = ' ';
  out[length++] = negative ? '-' : ' ';
  out[length++] = digits.g[first];
  out[length++] = '.';
  std::memcpy(out + length, digits.g + first + 1, static_cast<std::size_t>(n - 1));
  length += static_cast<std::size_t>(n - 1);
  out[length++] = 'E';
  out[length++] = k < 0 ? '-' : '+';
  return length + decimal_text::WriteUnsigned(static_cast<unsigned>(k < 0 ? -k : k), out + length, 4);
}

using decimal_text::DivideByPowerOfTen;
using decimal_text::kPowersOfTen;

// The plain layout when the digits are cut before g18 (n < 18): g0 ... gn,
// rounded at g(n+1) like GenerateWidthDigits does, form one integer whose
// last `decimals` digits are the decimals and whose leading ones are the
// integer digits. Written straight into `out` with the padding.
std::size_t PlainLayoutFast(Extended s, int k, int n, bool negative, int width, int decimals, char* out) {
  const std::uint64_t t = static_cast<std::uint64_t>(RoundToInteger(s * kPowersOfTenT1[17]));
  const std::uint64_t head = DivideByPowerOfTen(t, 17 - n);  // g0 ... g(n+1)
  std::uint64_t kept = head / 10;                            // g0 ... gn
  if (head % 10 >= 5) ++kept;
  const std::uint64_t integerValue = DivideByPowerOfTen(kept, decimals);
  const std::uint64_t fraction = kept - integerValue * kPowersOfTen[decimals];
  // k + 1 integer digits at least (g1 ... g(k+1)); one more when g0 is not 0.
  int integerDigits = decimal_text::DigitCount(integerValue);
  if (integerDigits < k + 1) integerDigits = k + 1;
  const int length = (negative ? 1 : 0) + integerDigits + (decimals > 0 ? decimals + 1 : 0);
  const int padding = width > length ? width - length : 0;
  char* position = out;
  std::memset(position, ' ', static_cast<std::size_t>(padding));
  position += padding;
  if (negative) *position++ = '-';
  decimal_text::WriteDigitsRightToLeft(integerValue, position, integerDigits);
  position += integerDigits;
  if (decimals > 0) {
    *position++ = '.';
    decimal_text::WriteDigitsRightToLeft(fraction, position, decimals);
  }
  return static_cast<std::size_t>(padding + length);
}

std::size_t Format(Extended x, std::int32_t width, std::int32_t decimals, char* out, bool allowFast) {
  if (width > kMaxWidth) width = kMaxWidth;
  // A negative width pads nothing, as 0 does; counting it as 0 keeps the
  // scientific layout's width arithmetic from overflowing.
  if (width < 0) width = 0;
  if (decimals > kMaxDecimals) decimals = kMaxDecimals;
  const ExtendedFields fields = SplitExtended(x);
  if (fields.exponentField == kExtendedExponentAllOnes) {
    if (IsNaNFields(fields)) return PadLeft("Nan", 3, width, out);
    return PadLeft(fields.negative ? "-Inf" : "+Inf", 4, width, out);
  }

  ExtendedPrecisionScope extended;
  const bool negative = fields.negative;  // -0 included
  Extended s = negative ? -x : x;
  int k = 0;
  if (s >= 10) {
    for (;;) {
      const int q = DecimalExponentEstimate(SplitExtended(s).exponentField - kExtendedExponentBias);
      if (q == 0) break;
      k += q;
      s = ScaleByPowerOfTen(s, -q);
    }
  }
  if (k > kMaxPlainExponent || decimals < 0) return WriteScientific(s, k, negative, width, out);

  const int n = k + 1 + decimals;
  // Every realistic lattice value and MAD is cut before g18.
  if (allowFast && n < 18) return PlainLayoutFast(s, k, n, negative, width, decimals, out);
  WidthDigits digits;
  GenerateWidthDigits(s, n, digits);
  char text[kWidthFormMax];
  std::size_t length = 0;
  if (negative) text[length++] = '-';
  const int first = digits.g[0] != '0' ? 0 : 1;
  const std::size_t integerDigits = static_cast<std::size_t>(k + 2 - first);
  std::memcpy(text + length, digits.g + first, integerDigits);
  length += integerDigits;
  if (decimals > 0) {
    text[length++] = '.';
    std::memcpy(text + length, digits.g + k + 2, static_cast<std::size_t>(decimals));
    length += static_cast<std::size_t>(decimals);
  }
  return PadLeft(text, length, width, out);
}

}  // namespace

std::size_t FormatWidth(Extended x, std::int32_t width, std::int32_t decimals, char* out) {
  return Format(x, width, decimals, out, true);
}

std::size_t FormatWidthByDigitString(Extended x, std::int32_t width, std::int32_t decimals, char* out) {
  return Format(x, width, decimals, out, false);
}
