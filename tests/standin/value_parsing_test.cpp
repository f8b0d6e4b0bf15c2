// The number kinds of a project file: exact rounding, range and syntax.
#include "standin/value_parsing.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include <gtest/gtest.h>

namespace {

using standin::ParseFloat32;
using standin::ParseFloat64;
using standin::ParseInt32;
using standin::ParseInt64;

TEST(ValueParsing, IntegersMustFitTheirType) {
  EXPECT_EQ(ParseInt32("2147483647"), 2147483647);
  EXPECT_EQ(ParseInt32("-2147483648"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(ParseInt32("007"), 7);
  EXPECT_EQ(ParseInt64("9223372036854775807"), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(ParseInt64("2147483648"), 2147483648LL);
  for (const char* bad : {"2147483648", "-2147483649", "", "-", "+1", " 1", "1 ", "1.0", "0x10", "1e3"})
    EXPECT_EQ(ParseInt32(bad), std::nullopt) << bad;
  EXPECT_EQ(ParseInt64("9223372036854775808"), std::nullopt);
}

struct Float64Case {
  const char* text;
  std::uint64_t bits;
};

TEST(ValueParsing, Float64IsTheNearestDouble) {
  const Float64Case cases[] = {
      {"12", 0x4028000000000000},
      {"-0.5", 0xBFE0000000000000},
      {"1.5e-5", std::bit_cast<std::uint64_t>(1.5e-5)},
      {"0.1", 0x3FB999999999999A},
      {"0x1.8p3", 0x4028000000000000},
      {"-0x1p-2", 0xBFD0000000000000},
      {"-0", 0x8000000000000000},
      {"0e999", 0},
      {"4.9e-324", 1},                 // the least subnormal
      {"2.4703282292062328e-324", 1},  // just above half of it: rounds up
      {"1.7976931348623157e308", 0x7FEFFFFFFFFFFFFF},
      {"inf", 0x7FF0000000000000},
      {"-infinity", 0xFFF0000000000000},
  };
  for (const auto& c : cases) {
    auto value = ParseFloat64(c.text);
    ASSERT_TRUE(value.has_value()) << c.text;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(*value), c.bits) << c.text;
  }
  auto nan = ParseFloat64("nan");
  ASSERT_TRUE(nan.has_value());
  EXPECT_TRUE(std::isnan(*nan));
}

TEST(ValueParsing, Float64RefusesBadSyntaxAndValuesOutOfRange) {
  for (const char* bad : {"",
                          "-",
                          "--1",
                          "+1",
                          "1,5",
                          " 1",
                          "1 ",
                          "1e",
                          "0x",
                          "0x-1",
                          "NaN",
                          "INF",
                          "nan(1)",
                          "infinit",
                          "1e400",
                          "-1e400",
                          "1.7976931348623159e308",
                          "1e-400",
                          "2e-324",
                          "0x1p-1075",
                          "0x1p1024"})
    EXPECT_EQ(ParseFloat64(bad), std::nullopt) << bad;
}

TEST(ValueParsing, Float32RoundsOnceToTheNearestFloat) {
  // 1 + 2^-24 + 2^-60 lies just above the midpoint of 1 and the next float:
  // through a double it would become the midpoint and round to even (1.0).
  auto direct = ParseFloat32("1.0000000596046447762");
  ASSERT_TRUE(direct.has_value());
  EXPECT_EQ(*direct, 1.0f + 0x1p-23f);
  EXPECT_EQ(ParseFloat32("0x1.000001000000001p0"), 1.0f + 0x1p-23f);
  EXPECT_EQ(ParseFloat32("2.87"), 2.87f);
  EXPECT_EQ(ParseFloat32("1e-45"), 0x1p-149f);  // subnormal
  EXPECT_EQ(ParseFloat32("3.4028235e38"), std::numeric_limits<float>::max());
  for (const char* bad : {"3.5e38", "1e39", "1e-50", "0x1p128", "", "1.2.3"})
    EXPECT_EQ(ParseFloat32(bad), std::nullopt) << bad;
}

}  // namespace
