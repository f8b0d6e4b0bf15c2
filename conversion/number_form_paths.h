// The two ways the fixed-significant form is laid out, apart for the tests
// that compare them. FormatSignificant takes the fast integer layout for the
// usual values and the digit-string layout for everything else.
#pragma once

#include <cstddef>
#include <cstdint>

#include "conversion/number_forms.h"

// FormatSignificant always through the digit string of the digit generation,
// never through the fast integer layout.
std::size_t FormatSignificantByDigitString(std::int32_t n, Extended x, char separator, char* out);
