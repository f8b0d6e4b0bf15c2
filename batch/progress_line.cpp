#include "batch/progress_line.h"

#include <string>

namespace {

std::u16string Decimal(std::int64_t value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The widest the percentage can be: the name is shortened for it from the
// start, so that it does not change length as the project advances.
constexpr std::u16string_view kWidestPercent = u" 100%";

}  // namespace

std::u16string_view FileNameOf(std::u16string_view path) {
  const std::size_t separator = path.find_last_of(u"\\/:");
  return separator == std::u16string_view::npos ? path : path.substr(separator + 1);
}

std::u16string ShortenedInTheMiddle(std::u16string_view name, std::size_t length) {
  constexpr std::u16string_view kEllipsis = u"...";
  if (name.size() <= length) return std::u16string(name);
  if (length < kEllipsis.size() + 2) {
    std::size_t cut = length;
    if (cut > 0 && IsHighSurrogate(name[cut - 1])) --cut;
    return std::u16string(name.substr(0, cut));
  }
  const std::size_t kept = length - kEllipsis.size();
  std::size_t head = kept / 2, tail = kept - head;
  if (IsHighSurrogate(name[head - 1])) --head;
  if (IsLowSurrogate(name[name.size() - tail])) --tail;
  std::u16string shortened(name.substr(0, head));
  shortened += kEllipsis;
  shortened += name.substr(name.size() - tail);
  return shortened;
}

// Appended in place: a literal before a temporary string gives GCC 12 a false
// -Wrestrict alarm in the 32-bit build.
void ProgressLine::StartProject(int place, int total, std::u16string_view path) {
  place_.assign(1, u'[');
  place_ += Decimal(place);
  place_ += u'/';
  place_ += Decimal(total);
  place_ += u"] ";
  name_ = FileNameOf(path);
}

std::optional<std::u16string> ProgressLine::At(std::int32_t position, std::int32_t range, std::uint64_t now,
                                               std::optional<int> columns) {
  if (lastDrawn_ && now - *lastDrawn_ < kRedrawMilliseconds) return std::nullopt;
  const std::int64_t percent = range > 0 ? static_cast<std::int64_t>(position) * 100 / range : 0;
  std::u16string line = place_;
  // A line that fills the last column puts the cursor on the next row.
  const std::size_t limit = columns ? static_cast<std::size_t>(*columns > 1 ? *columns - 1 : 0) : std::u16string::npos;
  const std::size_t around = place_.size() + kWidestPercent.size();
  if (around + name_.size() <= limit) {
    line += name_;
    line += u' ';
  } else if (around + 5 <= limit) {
    line += ShortenedInTheMiddle(name_, limit - around);
    line += u' ';
  }
  line += Decimal(percent);
  line += u'%';
  if (line.size() > limit) line.resize(limit);  // too narrow even for a shortened name
  if (line == shown_) return std::nullopt;
  lastDrawn_ = now;
  shown_ = line;
  return line;
}
