// The two ways the fixed-significant form and the width form are laid out,
// apart for the tests that compare them. FormatSignificant and FormatWidth
// take a fast integer layout for the usual values and the layout from the
// string of digits for everything else.
#pragma once

#include <cstddef>
#include <cstdint>

#include "numbers/number_forms.h"

// FormatSignificant always through the digit string of the digit generation,
// never through the fast integer layout.
std::size_t FormatSignificantByDigitString(std::int32_t n, Extended x, char separator, char* out);

// FormatWidth always through its string of digits g0 g1 ..., never through the
// fast integer layout.
std::size_t FormatWidthByDigitString(Extended x, std::int32_t width, std::int32_t decimals, char* out);
