#include "batch/natural_order.h"

#include <cstddef>

#include "text/latin_case.h"

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The run of digits starting at `start`, without its leading zeros.
std::u16string_view DigitRun(std::u16string_view text, std::size_t start, std::size_t& end) {
  end = start;
  while (end < text.size() && IsDigit(text[end])) ++end;
  std::size_t first = start;
  while (first + 1 < end && text[first] == u'0') ++first;
  return text.substr(first, end - first);
}

// -1, 0 or 1 as `a` sorts before, with or after `b` in Explorer's order.
int NaturalCompare(std::u16string_view a, std::u16string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      std::size_t endA = 0, endB = 0;
      const std::u16string_view numberA = DigitRun(a, i, endA);
      const std::u16string_view numberB = DigitRun(b, j, endB);
      // Without leading zeros, the longer run is the larger number.
      if (numberA.size() != numberB.size()) return numberA.size() < numberB.size() ? -1 : 1;
      if (const int digits = numberA.compare(numberB); digits != 0) return digits < 0 ? -1 : 1;
      i = endA, j = endB;
      continue;
    }
    // Case is folded for the Latin letters only; other characters compare by
    // code unit, which keeps the order independent of the machine's locale.
    const char16_t ca = LatinLowerCase(a[i]), cb = LatinLowerCase(b[j]);
    if (ca != cb) return ca < cb ? -1 : 1;
    ++i, ++j;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

}  // namespace

bool NaturalNameLess(std::u16string_view a, std::u16string_view b) {
  const int order = NaturalCompare(a, b);
  return order != 0 ? order < 0 : a < b;
}
