// The exact text forms of numbers in a Channel Text File. All arithmetic is
// done in the x87 80-bit extended format (64-bit significand).
//
// Each form writes ASCII into a caller's buffer and answers the length. The
// decimal separator is a parameter of the general and fixed-significant forms;
// the file writer always passes '.'.
#pragma once

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <string>

static_assert(LDBL_MANT_DIG == 64, "long double must be the 80-bit extended format");

using Extended = long double;

// Buffer sizes that always suffice.
inline constexpr std::size_t kGeneralFormMax = 32;
inline constexpr std::size_t kSignificantFormMax = 48;
inline constexpr std::size_t kWidthFormMax = 256;  // never more than 255 bytes
inline constexpr std::size_t kIntegerFormMax = 24;

// General form: up to 15 significant digits, no trailing zeros, scientific
// outside [0.0001, 1e15).
std::size_t FormatGeneral(Extended x, char separator, char* out);

// Fixed-significant form with N digits (the system passes 6); N outside
// [kSignificantFormMinDigits, kSignificantFormMaxDigits] throws std::out_of_range.
inline constexpr std::int32_t kSignificantFormMinDigits = 1;
inline constexpr std::int32_t kSignificantFormMaxDigits = 20;
std::size_t FormatSignificant(std::int32_t n, Extended x, char separator, char* out);

// Width form w:d: rounded to d decimals, padded on the left to w; '.' always.
std::size_t FormatWidth(Extended x, std::int32_t width, std::int32_t decimals, char* out);

// Integer form.
std::size_t FormatInteger(std::int64_t value, char* out);

// Conveniences for tests and one-off texts.
std::string GeneralForm(Extended x, char separator = '.');
std::string SignificantForm(std::int32_t n, Extended x, char separator = '.');
std::string WidthForm(Extended x, std::int32_t width, std::int32_t decimals);
std::string IntegerForm(std::int64_t value);
