// The number forms against the reference table: the general and
// fixed-significant columns take the double nearest the value, the width
// columns the float nearest it.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <string>

#include "numbers/number_forms.h"

namespace {

// Each row writes one decimal number twice, because rounding it to double and to float gives
// different values and so different digits. 99999.96 reads back as "99999.96" from the double,
// while its nearest float is 99999.9609375 and gives "99999.9609" with four decimals. A new row
// needs the same literal in both columns.
struct Row {
  double asDouble;
  float asFloat;
  const char* general;
  const char* significant;
  const char* width4Decimals2;
  const char* width2Decimals0;
  const char* width6Decimals4;
};

// The rows sit where the forms part ways. 99999.96 rounds up to 100000 and turns to "1E5" in the
// significant column, while the width columns keep it plain. -0.00001 loses its sign as "0.0000"
// there but keeps it in "-0.00" and "-0". The float nearest 1e20 is 100000002004087734272, and its
// text stops at 19 significant digits, with zeros after them.
const Row kRows[] = {
    {0.1, 0.1f, "0.1", "0.1000", "0.10", " 0", "0.1000"},
    {2.5, 2.5f, "2.5", "2.5000", "2.50", " 3", "2.5000"},
    {0.125, 0.125f, "0.125", "0.1250", "0.13", " 0", "0.1250"},
    {1234.56789, 1234.56789f, "1234.56789", "1234.6", "1234.57", "1235", "1234.5679"},
    {99999.96, 99999.96f, "99999.96", "1E5", "99999.96", "100000", "99999.9609"},
    {123456.7, 123456.7f, "123456.7", "1.2346E5", "123456.70", "123457", "123456.7031"},
    {-0.00001, -0.00001f, "-1E-5", "0.0000", "-0.00", "-0", "-0.0000"},
    {0, 0.0f, "0", "0.0000", "0.00", " 0", "0.0000"},
    {0.000001, 0.000001f, "1E-6", "0.0000", "0.00", " 0", "0.0000"},
    {1e20, 1e20f, "1E20", "1E20", "100000002004087734300.00", "100000002004087734300", "100000002004087734300.0000"},
    {0.0001, 0.0001f, "0.0001", "0.0001", "0.00", " 0", "0.0001"},
    {1.03125, 1.03125f, "1.03125", "1.0313", "1.03", " 1", "1.0313"},
    {9.99996, 9.99996f, "9.99996", "10.0000", "10.00", "10", "10.0000"},
    {12345.678, 12345.678f, "12345.678", "12346.0", "12345.68", "12346", "12345.6777"},
    {-12.3456, -12.3456f, "-12.3456", "-12.3460", "-12.35", "-12", "-12.3456"},
    {89.5, 89.5f, "89.5", "89.500", "89.50", "90", "89.5000"},
    {90.5, 90.5f, "90.5", "90.500", "90.50", "91", "90.5000"},
    {3.6149, 3.6149f, "3.6149", "3.6149", "3.61", " 4", "3.6149"},
};

class ReferenceTable : public testing::TestWithParam<Row> {};

TEST_P(ReferenceTable, GeneralForm) { EXPECT_EQ(GeneralForm(GetParam().asDouble), GetParam().general); }

TEST_P(ReferenceTable, SignificantForm) { EXPECT_EQ(SignificantForm(6, GetParam().asDouble), GetParam().significant); }

TEST_P(ReferenceTable, WidthForms) {
  const Extended x = GetParam().asFloat;
  EXPECT_EQ(WidthForm(x, 4, 2), GetParam().width4Decimals2);
  EXPECT_EQ(WidthForm(x, 2, 0), GetParam().width2Decimals0);
  EXPECT_EQ(WidthForm(x, 6, 4), GetParam().width6Decimals4);
}

// Named after the row and its value, e.g. "3_1234_56789" or "6_minus1e_05".
std::string RowName(const testing::TestParamInfo<Row>& info) {
  std::string name = testing::PrintToString(info.param.asDouble);
  // The row's index comes first so that names stay unique even if two values print alike;
  // googletest refuses duplicate names.
  std::string safe = std::to_string(info.index) + "_";
  // Test names may hold only letters, digits and underscores. A minus becomes a word wherever it
  // stands, in an exponent too, so that a value and its negative stay apart. The cast is needed
  // because isalnum is undefined for negative char values.
  for (char c : name)
    safe += c == '-'                                      ? std::string("minus")
            : std::isalnum(static_cast<unsigned char>(c)) ? std::string(1, c)
                                                          : std::string("_");
  return safe;
}

INSTANTIATE_TEST_SUITE_P(Rows, ReferenceTable, testing::ValuesIn(kRows), RowName);

// The value is kept in extended precision so that a case can hold a result no double has; double
// literals widen to it unchanged.
struct Case {
  Extended x;
  const char* text;
};

constexpr Extended kInfinity = std::numeric_limits<Extended>::infinity();

// Fifteen significant digits, plain within [0.0001, 1e15) and scientific
// outside, -0 as 0, and the special values.
TEST(GeneralForm, FifteenDigitsPlainWithinItsRangeScientificOutsideAndSpecialValues) {
  // The limits are tested from both sides: 999999999999999 still fits fifteen digits and stays
  // plain, 1e15 becomes "1E15". The exponent has no plus sign and no leading zeros. A NaN's sign
  // is dropped.
  const Case cases[] = {
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {20, "20"},
      {0.00012, "0.00012"},
      {1.5e-5, "1.5E-5"},
      {999999999999999.0, "999999999999999"},
      {1e15, "1E15"},
      {123456789012345678.0, "1.23456789012346E17"},
      {-0.0, "0"},
      {kInfinity, "INF"},
      {-kInfinity, "-INF"},
      {std::numeric_limits<Extended>::quiet_NaN(), "NAN"},
      {-std::numeric_limits<Extended>::quiet_NaN(), "NAN"},
  };
  for (const Case& c : cases) EXPECT_EQ(GeneralForm(c.x), c.text) << static_cast<double>(c.x);
}

// Six digits with their carries, the exponent form of large values, the
// longer layout of negative values, and the special values.
TEST(SignificantForm, SixDigitsCarriesExponentsNegativeLayoutsAndSpecialValues) {
  const Extended threeTenths = Extended{3} * Extended{0.1};  // the product in extended
  // Positive values lose decimals as they grow, but a carry does not take one away: 99.9996 gives
  // "100.000" where 100 itself gives "100.00". Negative values are rounded to the same digits and
  // then filled to four decimals, so -12345.6 gives "-12346.0000"; their exponent has four digits.
  const Case cases[] = {
      {10, "10.000"},
      {100, "100.00"},
      {1000, "1000.0"},
      {0.03125, "0.0313"},
      {1.03125, "1.0313"},
      {threeTenths, "0.3000"},
      {57.29577951308232, "57.296"},
      {359.99999, "360.00"},
      {-0.00005, "-0.0001"},
      {250000, "2.5E5"},
      {1e6, "1E6"},
      {-99999.4, "-99999.0000"},
      {-123456, "-1.2346E0005"},
      {-1e20, "-1E0020"},
      {99.9996, "100.000"},
      {999.996, "1000.00"},
      {9999.96, "10000.0"},
      {7.5, "7.5000"},
      {0.05, "0.0500"},
      {45, "45.000"},
      {359.99, "359.99"},
      {-0.5, "-0.5000"},
      {-1.5, "-1.5000"},
      {-123.46, "-123.4600"},
      {-1234.5, "-1234.5000"},
      {-12345.6, "-12346.0000"},
      {kInfinity, "INF"},
      {-kInfinity, "-INF"},
      {std::numeric_limits<Extended>::quiet_NaN(), "NAN"},
  };
  for (const Case& c : cases) EXPECT_EQ(SignificantForm(6, c.x), c.text) << static_cast<double>(c.x);
}

struct WidthCase {
  Extended x;
  int width;
  int decimals;
  const char* text;
};

// Rounding half away from zero, padding to the width, -0, the special values
// padded, and the exponent form of values too large for the plain one.
TEST(WidthForm, RoundsPadsAndTurnsToTheExponentFormForHugeValues) {
  // The halves are exact in binary, so they tell the rounding rule: 2.5 gives 3, where rounding to
  // even would give 2. 1.2e36 is still plain and 2e36 is not. In the exponent form the width, not
  // the decimal count, sets the digits: 1e37 takes ten characters at width 4 and gains two
  // decimals at width 12.
  const WidthCase cases[] = {
      {3.125f, 4, 2, "3.13"},
      {3.375f, 4, 2, "3.38"},
      {0.5f, 2, 0, " 1"},
      {1.5f, 2, 0, " 2"},
      {2.5f, 2, 0, " 3"},
      {120.0f, 2, 0, "120"},
      {-0.0f, 4, 2, "-0.00"},
      {std::numeric_limits<Extended>::quiet_NaN(), 6, 4, "   Nan"},
      {kInfinity, 4, 2, "+Inf"},
      {-kInfinity, 6, 4, "  -Inf"},
      {1e37f, 4, 2, " 1.0E+0037"},
      {1e37L, 12, 2, " 1.000E+0037"},
      {9.9999e36L, 4, 2, " 1.0E+0037"},
      {-1e300L, 10, 4, "-1.0E+0300"},
      {-1e300L, 11, 4, "-1.00E+0300"},
      {2e36L, 30, 2, "     2.00000000000000000E+0036"},
      {1.2e36L, 4, 2, "1200000000000000000000000000000000000.00"},
      {1.5f, 8, 2, "    1.50"},
  };
  for (const WidthCase& c : cases) {
    EXPECT_EQ(WidthForm(c.x, c.width, c.decimals), c.text)
        << static_cast<double>(c.x) << " as " << c.width << ":" << c.decimals;
  }
}

TEST(WidthForm, NeverExceeds255Characters) {
  EXPECT_EQ(WidthForm(1.5, 1000, 2).size(), 255u);
  // The sign, 37 digits, the point and 216 decimals make 255, so the limit cuts the decimals asked
  // for, not just the padding.
  EXPECT_EQ(WidthForm(-1.2e36L, 0, 1000).size(), 255u);  // 37 integer digits, 216 decimals
  EXPECT_EQ(WidthForm(-1e300L, 1000, 2).size(), 255u);
}

TEST(DecimalSeparator, GeneralAndSignificantFormsUseIt) {
  EXPECT_EQ(GeneralForm(2.5, ','), "2,5");
  EXPECT_EQ(GeneralForm(1.5e-5, ','), "1,5E-5");
  EXPECT_EQ(SignificantForm(6, 2.5, ','), "2,5000");
  EXPECT_EQ(SignificantForm(6, 123456.7, ','), "1,2346E5");
  // The width form is called without a separator and keeps its point.
  EXPECT_EQ(WidthForm(2.5f, 4, 2), "2.50");
}

TEST(IntegerForm, Values) {
  EXPECT_EQ(IntegerForm(0), "0");
  EXPECT_EQ(IntegerForm(-7), "-7");
  EXPECT_EQ(IntegerForm(1500), "1500");
  // The smallest values have no positive counterpart in their own type, so a form that simply
  // negated them would overflow.
  EXPECT_EQ(IntegerForm(std::numeric_limits<std::int32_t>::min()), "-2147483648");
  EXPECT_EQ(IntegerForm(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
  EXPECT_EQ(IntegerForm(std::numeric_limits<std::int64_t>::max()), "9223372036854775807");
}

// 0 and 21 lie just outside the accepted range and 20 is its last value. The smallest integer
// checks that the refusal also holds far below the range.
TEST(SignificantForm, DigitCountOutOfRangeIsRefused) {
  EXPECT_THROW(SignificantForm(0, 1.0), std::out_of_range);
  EXPECT_THROW(SignificantForm(21, 1.0), std::out_of_range);
  EXPECT_THROW(SignificantForm(std::numeric_limits<std::int32_t>::min(), 1.0), std::out_of_range);
  EXPECT_EQ(SignificantForm(20, 1.5), "1.500000000000000000");
}

}  // namespace
