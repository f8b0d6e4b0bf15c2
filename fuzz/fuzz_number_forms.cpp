// Any 80-bit pattern (pseudo-denormals, unnormals, pseudo-infinities and
// pseudo-NaNs included), any width, decimal count and digit count through the
// number forms: each writes within its buffer and its length bound, only the
// characters of its layouts, and where it is cheap to know, a text that reads
// back as the value it stands for.
//
// Input: 10 bytes of the value, then int32 width, int32 decimals, int32 N and
// one byte choosing the separator; missing bytes count as zero.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "numbers/extended_bits.h"
#include "numbers/number_forms.h"

namespace {

struct Input {
  Extended x = 0;
  std::int32_t width = 0;
  std::int32_t decimals = 0;
  std::int32_t n = 0;
  char separator = '.';
  std::int64_t integer = 0;
};

Input Decode(const std::uint8_t* data, std::size_t size) {
  unsigned char bytes[23] = {};
  std::memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);
  Input input;
  std::memcpy(&input.x, bytes, 10);
  std::memcpy(&input.width, bytes + 10, 4);
  std::memcpy(&input.decimals, bytes + 14, 4);
  std::memcpy(&input.n, bytes + 18, 4);
  input.separator = (bytes[22] & 1) ? ',' : '.';
  std::memcpy(&input.integer, bytes, 8);
  return input;
}

[[noreturn]] void Fail(const char* form, const char* what, std::string_view text) {
  std::fprintf(stderr, "fuzz-number-forms: %s: %s: \"%.*s\"\n", form, what, static_cast<int>(text.size()), text.data());
  std::abort();
}

// A finite value the x87 takes as an ordinary operand: exponent field neither
// zero nor all ones, integer bit set (not an unnormal).
bool IsNormal(Extended x) {
  const ExtendedFields fields = SplitExtended(x);
  return fields.exponentField != 0 && fields.exponentField != kExtendedExponentAllOnes &&
         (fields.significand >> 63) != 0;
}

bool IsSpecial(std::string_view text) { return text == "INF" || text == "-INF" || text == "NAN"; }

// [-]digits[sep digits][E[-]digits]: the general and fixed-significant layouts.
void CheckDecimalLayout(const char* form, std::string_view text, char separator) {
  if (IsSpecial(text)) return;
  std::size_t i = 0;
  if (i < text.size() && text[i] == '-') ++i;
  bool nonzero = false;
  auto digits = [&](bool mantissa) {
    const std::size_t start = i;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
      if (mantissa && text[i] != '0') nonzero = true;
    return i > start;
  };
  if (!digits(true)) Fail(form, "no integer digits", text);
  if (i < text.size() && text[i] == separator) {
    ++i;
    if (!digits(true)) Fail(form, "no digits after the separator", text);
  }
  if (i < text.size() && text[i] == 'E') {
    ++i;
    if (i < text.size() && text[i] == '-') ++i;
    if (!digits(false)) Fail(form, "no exponent digits", text);
  }
  if (i != text.size()) Fail(form, "unexpected character", text);
  if (text.front() == '-' && !nonzero) Fail(form, "a minus sign on a zero", text);
}

// strtold reads '.' only.
long double ReadBack(std::string text, char separator) {
  for (char& c : text)
    if (c == separator) c = '.';
  return std::strtold(text.c_str(), nullptr);
}

void CheckGeneral(const Input& input) {
  auto out = std::make_unique<char[]>(kGeneralFormMax);
  const std::size_t length = FormatGeneral(input.x, input.separator, out.get());
  const std::string_view text(out.get(), length);
  if (length == 0 || length > kGeneralFormMax) Fail("general", "length out of bounds", text);
  CheckDecimalLayout("general", text, input.separator);
  // Fifteen significant digits (cut from eighteen): the text is the value
  // within a relative 1e-14.
  if (IsNormal(input.x)) {
    const long double back = ReadBack(std::string(text), input.separator);
    const long double x = input.x;
    if (!(std::fabs(back - x) <= std::fabs(x) * 1e-14L)) Fail("general", "does not read back as the value", text);
  }
}

void CheckSignificant(std::int32_t n, const Input& input) {
  auto out = std::make_unique<char[]>(kSignificantFormMax);
  std::size_t length = 0;
  try {
    length = FormatSignificant(n, input.x, input.separator, out.get());
  } catch (const std::out_of_range&) {
    if (n >= kSignificantFormMinDigits && n <= kSignificantFormMaxDigits)
      Fail("significant", "refused a digit count in range", {});
    return;
  }
  const std::string_view text(out.get(), length);
  if (n < kSignificantFormMinDigits || n > kSignificantFormMaxDigits)
    Fail("significant", "accepted a digit count out of range", text);
  if (length == 0 || length > kSignificantFormMax) Fail("significant", "length out of bounds", text);
  CheckDecimalLayout("significant", text, input.separator);
}

bool IsWidthCharacter(char c) {
  return c == ' ' || c == '-' || c == '+' || c == '.' || c == 'E' || (c >= '0' && c <= '9');
}

void CheckWidth(const Input& input) {
  auto out = std::make_unique<char[]>(kWidthFormMax);
  const std::size_t length = FormatWidth(input.x, input.width, input.decimals, out.get());
  const std::string_view text(out.get(), length);
  if (length == 0 || length > 255) Fail("width", "length out of bounds", text);
  const std::int32_t width = input.width > 255 ? 255 : input.width;
  if (width > 0 && length < static_cast<std::size_t>(width)) Fail("width", "shorter than the width", text);
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) Fail("width", "only spaces", text);
  const std::string_view value = text.substr(start);
  if (value == "Nan" || value == "+Inf" || value == "-Inf") return;
  for (char c : value)
    if (!IsWidthCharacter(c)) Fail("width", "unexpected character", text);
  // Below 10^12 with up to four decimals the text is the value rounded to
  // that many decimals, the decision taken on nineteen significant digits.
  if (IsNormal(input.x) && input.decimals >= 0 && input.decimals <= 4 && std::fabs(input.x) < 1e12L) {
    const long double back = std::strtold(std::string(value).c_str(), nullptr);
    const long double x = input.x;
    const long double half = 0.5L * std::pow(10.0L, -input.decimals);
    if (!(std::fabs(back - x) <= half + std::fabs(x) * 1e-16L + 1e-15L))
      Fail("width", "does not read back as the value", text);
  }
}

void CheckInteger(std::int64_t value) {
  auto out = std::make_unique<char[]>(kIntegerFormMax);
  const std::size_t length = FormatInteger(value, out.get());
  const std::string_view text(out.get(), length);
  if (text != std::to_string(value)) Fail("integer", "not the decimal text of the value", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Input input = Decode(data, size);
  CheckGeneral(input);
  CheckSignificant(6, input);
  CheckSignificant(input.n, input);
  CheckWidth(input);
  CheckInteger(input.integer);
  CheckInteger(static_cast<std::int32_t>(input.integer));
  return 0;
}
