/*
 * Builds the title line as UTF-16: TitleText joins the parts, taking the steps from DecimalText
 * and the percentages from ShareText.
 */
#include "picture/picture_text.h"

#include <charconv>
#include <cmath>

#include "text/decimal_utf16.h"

namespace {

// Each char becomes one UTF-16 unit, which is right only for ASCII, as to_chars writes.
std::u16string Widened(const char* begin, const char* end) { return std::u16string(begin, end); }

constexpr char16_t kDash[] = u" \u2014 ";

}  // namespace

std::u16string DecimalText(double value) {
  if (std::isnan(value)) return u"nan";
  if (std::isinf(value)) return value > 0 ? u"inf" : u"-inf";
  char digits[32];
  const std::to_chars_result result =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 6);
  return Widened(digits, result.ptr);
}

std::u16string ShareText(std::uint64_t part, std::uint64_t whole) {
  if (whole == 0 || part == 0) return u"0.0%";
  // Rounded as whole tenths before splitting, so that a carry reaches the integer part: 9996 of
  // 10000 gives 1000 tenths, "100.0%". 4 of 10000 rounds to 0 and shows as "<0.1%".
  const double tenths = std::round(1000.0 * static_cast<double>(part) / static_cast<double>(whole));
  if (tenths < 1) return u"<0.1%";
  const auto whole10 = static_cast<long long>(tenths);
  return DecimalUtf16(whole10 / 10) + u"." + DecimalUtf16(whole10 % 10) + u"%";
}

std::u16string TitleText(const std::u16string& projectName, std::int32_t xCells, std::int32_t yCells, double xStep,
                         double yStep, const std::vector<TitleShare>& shares, std::uint64_t points) {
  std::u16string title = projectName;
  title += kDash;
  title += DecimalUtf16(xCells) + u" x " + DecimalUtf16(yCells) + u", step " + DecimalText(xStep);
  // A NaN step equals nothing, not even another NaN, so both steps are then written.
  if (!(xStep == yStep)) title += u" x " + DecimalText(yStep);
  title += kDash;
  if (points == 0) return title + u"no points";
  bool first = true;
  for (const TitleShare& share : shares) {
    if (share.points == 0) continue;
    // Skipped shares leave first as it is, so no comma comes before the first name shown.
    if (!first) title += u", ";
    first = false;
    title += share.name + u" " + ShareText(share.points, points);
  }
  return title;
}
