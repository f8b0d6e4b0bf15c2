#include "batch/progress_line.h"

#include <string>

#include "text/decimal_utf16.h"
#include "text/path_parts.h"
#include "text/utf8.h"

namespace {

// The widest the percentage can be: the name is shortened for it from the
// start, so that it does not change length as the project advances.
constexpr std::u16string_view kWidestPercent = u" 100%";

}  // namespace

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
  place_ += DecimalUtf16(place);
  place_ += u'/';
  place_ += DecimalUtf16(total);
  place_ += u"] ";
  name_ = FileNameOf(path, PathColons::All);  // after its last colon too: "s" for "b.cpr:s"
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
  line += DecimalUtf16(percent);
  line += u'%';
  if (line.size() > limit) line.resize(limit);  // too narrow even for a shortened name
  if (line == shown_) return std::nullopt;
  lastDrawn_ = now;
  shown_ = line;
  return line;
}
