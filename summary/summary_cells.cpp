/*
 * Turns single figures of a row into text, using std::to_chars so that the locale has no say.
 * Fixed serves the figures with a set number of decimals, and PhasesText and SizeText build on
 * these helpers. The results are plain text: escaping for HTML or CSV is left to the caller.
 */
#include "summary/summary_cells.h"

#include <charconv>

#include "text/utf8.h"

namespace {

// Gives an empty string when the digits do not fit the buffer, as for 1e300.
std::string Fixed(double value, int decimals) {
  char digits[64];
  const std::to_chars_result result =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
  return result.ec == std::errc() ? std::string(digits, result.ptr) : std::string();
}

}  // namespace

const char* StatusText(SummaryStatus status) {
  switch (status) {
    case SummaryStatus::Converted:
      return "Converted";
    case SummaryStatus::UpToDate:
      return "Up to date";
    case SummaryStatus::Failed:
      return "Failed";
    case SummaryStatus::Crashed:
      return "Crashed";
    case SummaryStatus::Stopped:
      return "Stopped";
    case SummaryStatus::Waiting:
      return "Waiting";
  }
  return "Unknown";
}

// Six significant digits with sign and exponent fit easily into 32 characters, so the result's
// error code is not looked at.
std::string FigureText(double value) {
  char digits[32];
  const std::to_chars_result result =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 6);
  return std::string(digits, result.ptr);
}

std::string PercentText(double share) { return Fixed(share * 100, 1); }

std::string BandContrastText(double mean) { return Fixed(mean, 1); }

std::string MadText(double mean) { return Fixed(mean, 3); }

std::string PhasesText(const SummaryFigures& figures) {
  std::string text;
  for (const SummaryFigures::Phase& phase : figures.phases) {
    if (!text.empty()) text += "; ";
    text += ValidUtf8(phase.name);
    text += ' ';
    text += PercentText(phase.share);
    text += '%';
  }
  return text;
}

std::string SizeText(std::uint64_t bytes) {
  if (bytes < 1024) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
  const char* const units[] = {"KB", "MB", "GB", "TB"};
  // 1,048,575 bytes are 1023.999 KB, which would round to 1024.0, so they show as "1.0 MB". Beyond
  // TB there is no unit to go up to.
  double size = static_cast<double>(bytes) / 1024;
  std::size_t unit = 0;
  // Up a unit when the figure would show as 1024.0 or more.
  while (size >= 1023.95 && unit + 1 < std::size(units)) {
    size /= 1024;
    ++unit;
  }
  return Fixed(size, 1) + ' ' + units[unit];
}

std::string ValidUtf8(std::string_view text) { return Utf8FromUtf16(U16FromUtf8(text)); }
