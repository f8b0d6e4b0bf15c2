// One grid point as the project stores it.
#pragma once

#include <cstdint>

namespace standin {

struct StoredPoint {
  double euler1 = 0;  // radians
  double euler2 = 0;
  double euler3 = 0;
  double mad = 0;
  std::int32_t phase = 0;
  std::int32_t bands = 0;
  std::int32_t error = 0;
  std::int32_t bandContrast = 0;
  std::int32_t bandSlope = 0;
};

// Size of one record in a binary points file (packed little-endian).
inline constexpr int kBinaryPointSize = 52;

}  // namespace standin
