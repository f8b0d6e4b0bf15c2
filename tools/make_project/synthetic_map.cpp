#include "synthetic_map.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr double kPi = 3.14159265358979323846;
}

SyntheticMap::SyntheticMap(std::int32_t cols, std::int32_t rows, std::int32_t phases, std::uint64_t seed)
    : phases_(phases), gridCols_(cols / kGrainSpacing + 1), gridRows_(rows / kGrainSpacing + 1), state_(seed) {
  // One seed per cell of a coarse grid, so a point only looks at the 3 x 3
  // cells around its own: constant work per point whatever the map size.
  grains_.resize(static_cast<std::size_t>(gridCols_ * gridRows_));
  for (std::int64_t gy = 0; gy < gridRows_; ++gy) {
    for (std::int64_t gx = 0; gx < gridCols_; ++gx) {
      Grain& grain = grains_[gy * gridCols_ + gx];
      grain.x = (gx + Uniform()) * kGrainSpacing;
      grain.y = (gy + Uniform()) * kGrainSpacing;
      grain.euler1 = Uniform() * 2 * kPi;
      grain.euler2 = std::acos(1 - 2 * Uniform());  // uniform over the sphere
      grain.euler3 = Uniform() * 2 * kPi;
      grain.phase = UniformInt(1, phases_);
    }
  }
}

double SyntheticMap::Uniform() {
  // splitmix64: tiny, fast and the same on every compiler.
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  z ^= z >> 31;
  return static_cast<double>(z >> 11) * 0x1p-53;
}

std::int32_t SyntheticMap::UniformInt(std::int32_t low, std::int32_t high) {
  return low + static_cast<std::int32_t>(Uniform() * (static_cast<double>(high) - low + 1));
}

const SyntheticMap::Grain& SyntheticMap::GrainAt(std::int64_t gx, std::int64_t gy) const {
  return grains_[gy * gridCols_ + gx];
}

standin::StoredPoint SyntheticMap::PointAt(std::int32_t col, std::int32_t row) {
  // Nearest and second nearest seed: their distance difference tells how
  // close the point lies to a grain boundary.
  std::int64_t cellX = col / kGrainSpacing;
  std::int64_t cellY = row / kGrainSpacing;
  const Grain* nearest = nullptr;
  double best = std::numeric_limits<double>::infinity();
  double second = best;
  for (std::int64_t gy = cellY - 1; gy <= cellY + 1; ++gy) {
    if (gy < 0 || gy >= gridRows_) continue;
    for (std::int64_t gx = cellX - 1; gx <= cellX + 1; ++gx) {
      if (gx < 0 || gx >= gridCols_) continue;
      const Grain& grain = GrainAt(gx, gy);
      double dx = grain.x - col, dy = grain.y - row;
      double distance = std::sqrt(dx * dx + dy * dy);
      if (distance < best) {
        second = best;
        best = distance;
        nearest = &grain;
      } else if (distance < second) {
        second = distance;
      }
    }
  }
  double boundary = std::min(1.0, (second - best) / 4.0);  // 0 on a boundary, 1 inside

  standin::StoredPoint point;
  bool indexed = Uniform() >= 0.02 + 0.35 * (1 - boundary);
  if (!indexed) {
    point.error = UniformInt(3, 6);  // too few bands, no solution, ...
    point.bands = UniformInt(0, 4);
    point.bandContrast = UniformInt(10, 70);
    point.bandSlope = UniformInt(20, 90);
    return point;
  }
  constexpr double kSpread = 0.004;  // radians of orientation noise inside a grain
  point.phase = nearest->phase;
  point.euler1 = nearest->euler1 + (Uniform() - 0.5) * kSpread;
  point.euler2 = nearest->euler2 + (Uniform() - 0.5) * kSpread;
  point.euler3 = nearest->euler3 + (Uniform() - 0.5) * kSpread;
  point.mad = 0.2 + 0.6 * (1 - boundary) + 0.4 * Uniform();  // 0.2 to 1.2
  point.bands = UniformInt(6, 12);
  point.bandContrast = static_cast<std::int32_t>(90 + 110 * boundary) - UniformInt(0, 30);
  point.bandSlope = static_cast<std::int32_t>(110 + 100 * boundary) - UniformInt(0, 30);
  return point;
}
