#include "batch/progress_line.h"

#include <string>

namespace {

std::u16string Decimal(std::int64_t value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

}  // namespace

std::u16string_view FileNameOf(std::u16string_view path) {
  const std::size_t separator = path.find_last_of(u"\\/:");
  return separator == std::u16string_view::npos ? path : path.substr(separator + 1);
}

// Appended in place: a literal before a temporary string gives GCC 12 a false
// -Wrestrict alarm in the 32-bit build.
void ProgressLine::StartProject(int place, int total, std::u16string_view path) {
  prefix_ = u"[";
  prefix_ += Decimal(place);
  prefix_ += u'/';
  prefix_ += Decimal(total);
  prefix_ += u"] ";
  prefix_ += FileNameOf(path);
  prefix_ += u' ';
}

std::optional<std::u16string> ProgressLine::At(std::int32_t position, std::int32_t range, std::uint64_t now) {
  if (lastDrawn_ && now - *lastDrawn_ < kRedrawMilliseconds) return std::nullopt;
  const std::int64_t percent = range > 0 ? static_cast<std::int64_t>(position) * 100 / range : 0;
  std::u16string line = prefix_ + Decimal(percent) + u"%";
  if (line == shown_) return std::nullopt;
  lastDrawn_ = now;
  shown_ = line;
  return line;
}
