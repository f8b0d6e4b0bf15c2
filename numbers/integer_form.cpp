// The integer form: "-" for negative values, then the digits without
// leading zeros.
#include <cstring>

#include "numbers/decimal_text.h"
#include "numbers/number_forms.h"

std::size_t FormatInteger(std::int64_t value, char* out) {
  // The point columns are mostly bytes: 0 to 999 without the general loop.
  if (value >= 0 && value < 1000) {
    const unsigned small = static_cast<unsigned>(value);
    if (small < 10) {
      out[0] = static_cast<char>('0' + small);
      return 1;
    }
    if (small < 100) {
      std::memcpy(out, decimal_text::kDigitPairs + 2 * small, 2);
      return 2;
    }
    out[0] = static_cast<char>('0' + small / 100);
    std::memcpy(out + 1, decimal_text::kDigitPairs + 2 * (small % 100), 2);
    return 3;
  }
  std::size_t length = 0;
  std::uint64_t magnitude = static_cast<std::uint64_t>(value);
  if (value < 0) {
    out[length++] = '-';
    magnitude = 0 - magnitude;  // also right for the most negative value
  }
  return length + decimal_text::WriteUnsigned(magnitude, out + length);
}
