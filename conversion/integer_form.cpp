// The integer form: "-" for negative values, then the digits without
// leading zeros.
#include "conversion/decimal_text.h"
#include "conversion/number_forms.h"

std::size_t FormatInteger(std::int64_t value, char* out) {
  std::size_t length = 0;
  std::uint64_t magnitude = static_cast<std::uint64_t>(value);
  if (value < 0) {
    out[length++] = '-';
    magnitude = 0 - magnitude;  // also right for the most negative value
  }
  return length + decimal_text::WriteUnsigned(magnitude, out + length);
}
