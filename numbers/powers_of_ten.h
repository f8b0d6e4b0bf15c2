// Scaling an extended value by a power of ten with the three tables of the
// nearest extended powers (T1: 10^0..10^31, T2: 10^(32j), T3: 10^(512k)).
// The steps and their order are part of the number forms' exact results:
// every multiplication or division rounds to 64 significant bits.
#pragma once

#include "numbers/number_forms.h"

#include "numbers/powers_of_ten_table.inc"

// x × 10^n (n > 0) or x ÷ 10^−n (n < 0): T1[a mod 32], then T2[(a div 32)
// mod 16] when not 1, then T3[a div 512], with a = |n|.
inline Extended ScaleByPowerOfTen(Extended x, int n) {
  if (n == 0) return x;
  const unsigned a = n < 0 ? 0u - static_cast<unsigned>(n) : static_cast<unsigned>(n);
  const unsigned middle = (a / 32) % 16;
  const unsigned high = a / 512;
  if (n > 0) {
    x *= kPowersOfTenT1[a % 32];
    if (middle != 0) x *= kPowersOfTenT2[middle];
    if (high != 0) x *= kPowersOfTenT3[high];
  } else {
    x /= kPowersOfTenT1[a % 32];
    if (middle != 0) x /= kPowersOfTenT2[middle];
    if (high != 0) x /= kPowersOfTenT3[high];
  }
  return x;
}
