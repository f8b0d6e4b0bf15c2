// The power-of-ten tables as compiled. The generator's own exact check of
// every entry runs as a separate test (powers_of_ten_table_check).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "numbers/powers_of_ten.h"

namespace {

TEST(PowersOfTen, ExactUpToTenToThe27) {
  // 10^i = 5^i × 2^i, and 5^27 < 2^63 fits the significand.
  std::uint64_t fivePower = 1;
  for (int i = 0; i <= 27; ++i) {
    EXPECT_EQ(kPowersOfTenT1[i], std::ldexp(static_cast<Extended>(fivePower), i)) << i;
    fivePower *= 5;
  }
}

TEST(PowersOfTen, ScalingAppliesTheThreeTablesInOrder) {
  EXPECT_EQ(ScaleByPowerOfTen(7, 0), 7);
  EXPECT_EQ(ScaleByPowerOfTen(1, 5), 100000);
  EXPECT_EQ(ScaleByPowerOfTen(1, 40), kPowersOfTenT1[8] * kPowersOfTenT2[1]);
  EXPECT_EQ(ScaleByPowerOfTen(1, 512), kPowersOfTenT3[1]);
  EXPECT_EQ(ScaleByPowerOfTen(1, -600), 1 / kPowersOfTenT1[24] / kPowersOfTenT2[2] / kPowersOfTenT3[1]);
  EXPECT_EQ(ScaleByPowerOfTen(1, 4931), kPowersOfTenT1[3] * kPowersOfTenT2[10] * kPowersOfTenT3[9]);
}

}  // namespace
