#include "standin/value_parsing.h"

#include <charconv>
#include <limits>
#include <system_error>

namespace standin {
namespace {

template <typename Int>
std::optional<Int> ParseInteger(std::string_view text) {
  Int value{};
  const char* end = text.data() + text.size();
  // from_chars takes an optional "-" and decimal digits only (no "+", no
  // spaces) and reports values that do not fit the type.
  auto [ptr, ec] = std::from_chars(text.data(), end, value, 10);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

template <typename Float>
std::optional<Float> ParseFloating(std::string_view text) {
  bool negative = false;
  if (!text.empty() && text.front() == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  Float value{};
  if (text == "nan") {
    value = std::numeric_limits<Float>::quiet_NaN();
  } else if (text == "inf" || text == "infinity") {
    value = std::numeric_limits<Float>::infinity();
  } else {
    auto format = std::chars_format::general;
    bool hex = text.starts_with("0x");
    if (hex) {
      text.remove_prefix(2);
      format = std::chars_format::hex;
    }
    // from_chars would accept a second sign or its own spellings of nan and
    // infinity; the first byte must start a number.
    if (text.empty()) return std::nullopt;
    char first = text.front();
    if (!(first == '.' || (hex ? IsHexDigit(first) : IsDecimalDigit(first)))) return std::nullopt;
    const char* end = text.data() + text.size();
    // from_chars rounds once to the nearest value of Float (float is not
    // parsed through double) and reports a nonzero value that rounds to zero
    // or to an infinity as out of range.
    auto [ptr, ec] = std::from_chars(text.data(), end, value, format);
    if (ec != std::errc() || ptr != end) return std::nullopt;
  }
  return negative ? -value : value;
}

}  // namespace

std::optional<std::int32_t> ParseInt32(std::string_view text) { return ParseInteger<std::int32_t>(text); }
std::optional<std::int64_t> ParseInt64(std::string_view text) { return ParseInteger<std::int64_t>(text); }
std::optional<double> ParseFloat64(std::string_view text) { return ParseFloating<double>(text); }
std::optional<float> ParseFloat32(std::string_view text) { return ParseFloating<float>(text); }

}  // namespace standin
