// The fixed-significant form and the width form have a fast integer layout
// for the usual values beside the layout from the string of digits that
// serves every value. Both must give the same text: here for the values of a
// map (angles, coordinates, MAD values, lattice parameters), for values at
// the class limits, at halves and at carries, for N from 1 to 20 and for
// widths and decimal counts around the ones the file uses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "numbers/number_form_paths.h"
#include "numbers/number_forms.h"

namespace {

std::string Fast(std::int32_t n, Extended x) {
  char text[kSignificantFormMax];
  return std::string(text, FormatSignificant(n, x, ',', text));
}

std::string ByDigitString(std::int32_t n, Extended x) {
  char text[kSignificantFormMax];
  return std::string(text, FormatSignificantByDigitString(n, x, ',', text));
}

std::string FastWidth(Extended x, std::int32_t width, std::int32_t decimals) {
  char text[kWidthFormMax];
  return std::string(text, FormatWidth(x, width, decimals, text));
}

std::string WidthByDigitString(Extended x, std::int32_t width, std::int32_t decimals) {
  char text[kWidthFormMax];
  return std::string(text, FormatWidthByDigitString(x, width, decimals, text));
}

void ExpectSameWidthPaths(const std::vector<Extended>& values, std::int32_t width, std::int32_t decimals) {
  for (const Extended x : values) {
    ASSERT_EQ(FastWidth(x, width, decimals), WidthByDigitString(x, width, decimals))
        << width << ":" << decimals << " x=" << static_cast<double>(x);
  }
}

void ExpectSamePaths(const std::vector<Extended>& values, std::int32_t n) {
  for (const Extended x : values) {
    ASSERT_EQ(Fast(n, x), ByDigitString(n, x)) << "N=" << n << " x=" << static_cast<double>(x);
  }
}

// The values near the edges of each magnitude class, of each rounding
// position and of the scientific layout, both signs.
std::vector<Extended> EdgeValues() {
  std::vector<Extended> values = {0.0L, -0.0L, 1e-300L, 5e-5L, -5e-5L, 4.9999e-5L, 0.00005000000001L};
  const Extended bases[] = {1,        5,        9.99995L, 9.99996L,  9.9999499L, 99.9995L,
                            999.995L, 9999.95L, 99999.5L, 99999.49L, 1.00005L,   0.99995L,
                            0.5L,     2.5L,     0.125L,   0.03125L,  1.03125L,   359.99999L};
  for (int power = -8; power <= 8; ++power) {
    for (const Extended base : bases) {
      const Extended x = base * std::pow(10.0L, static_cast<Extended>(power));
      for (const Extended value : {x, -x, std::nextafter(x, 0.0L), std::nextafter(x, 1e30L)}) {
        values.push_back(value);
        values.push_back(-value);
      }
    }
  }
  return values;
}

// Values like a map's columns: angles from radians, grid coordinates, and
// random magnitudes over many decades.
std::vector<Extended> MapValues() {
  std::mt19937_64 random(20240611);
  std::uniform_real_distribution<double> radians(-7.0, 7.0);
  std::uniform_real_distribution<double> decade(-7.0, 7.0);
  std::vector<Extended> values;
  for (int i = 0; i < 20000; ++i) values.push_back(static_cast<Extended>(radians(random)) * 57.29577951308232L);
  for (int i = 0; i < 4000; ++i) values.push_back(static_cast<Extended>(i) * 0.5L);
  for (int i = 0; i < 4000; ++i) values.push_back(static_cast<Extended>(i) * static_cast<Extended>(0.1));
  for (int i = 0; i < 20000; ++i) {
    const double x = std::pow(10.0, decade(random));
    values.push_back(i % 2 ? x : -x);
  }
  return values;
}

TEST(SignificantFormPaths, AgreeOnMapValuesWithSixDigits) { ExpectSamePaths(MapValues(), 6); }

TEST(SignificantFormPaths, AgreeAtEdgesForEveryDigitCount) {
  const std::vector<Extended> values = EdgeValues();
  for (std::int32_t n = kSignificantFormMinDigits; n <= kSignificantFormMaxDigits; ++n) ExpectSamePaths(values, n);
}

TEST(WidthFormPaths, AgreeOnMapValuesInTheFilesWidths) {
  std::vector<Extended> values = MapValues();
  for (const Extended x : MapValues()) values.push_back(static_cast<float>(x));  // lattice values are floats
  ExpectSameWidthPaths(values, 6, 4);
  ExpectSameWidthPaths(values, 4, 2);
  ExpectSameWidthPaths(values, 2, 0);
}

TEST(WidthFormPaths, AgreeAtEdgesForManyWidthsAndDecimalCounts) {
  const std::vector<Extended> values = EdgeValues();
  for (const std::int32_t width : {-1, 0, 2, 6, 30, 300}) {
    for (std::int32_t decimals = 0; decimals <= 20; ++decimals) ExpectSameWidthPaths(values, width, decimals);
  }
}

// An 80-bit pattern: sign and exponent field, then the significand.
Extended FromFields(std::uint16_t signExponent, std::uint64_t significand) {
  unsigned char bytes[sizeof(Extended)] = {};
  std::memcpy(bytes, &significand, 8);
  std::memcpy(bytes + 8, &signExponent, 2);
  Extended x;
  std::memcpy(&x, bytes, sizeof x);
  return x;
}

TEST(SignificantFormPaths, AgreeOnSpecialValues) {
  const Extended infinity = std::numeric_limits<Extended>::infinity();
  ExpectSamePaths(
      {infinity, -infinity, std::numeric_limits<Extended>::denorm_min(), std::numeric_limits<Extended>::max(),
       -std::numeric_limits<Extended>::max(),
       // Encodings without the integer bit, which the x87 refuses to compute with.
       FromFields(0x4008, 0x7A00000000000000u), FromFields(0x7FFF, 0x4000000000000000u), FromFields(0x7FFF, 0)},
      6);
  ExpectSameWidthPaths({infinity, -infinity, std::numeric_limits<Extended>::quiet_NaN(),
                        std::numeric_limits<Extended>::denorm_min(), 1e36L, -1e37L},
                       6, 4);
}

}  // namespace
