// A synthetic orientation map: grains (Voronoi cells around jittered seeds)
// with random orientations, unindexed points mostly along grain boundaries,
// and plausible MAD, band contrast and band slope. Deterministic for a seed
// on every platform (its own random generator, no library distributions).
#pragma once

#include <cstdint>
#include <vector>

#include "standin/stored_point.h"

class SyntheticMap {
 public:
  SyntheticMap(std::int32_t cols, std::int32_t rows, std::int32_t phases, std::uint64_t seed);
  // The point at (column, row); call in index order for a reproducible map.
  standin::StoredPoint PointAt(std::int32_t col, std::int32_t row);

 private:
  struct Grain {
    double x, y;
    double euler1, euler2, euler3;
    std::int32_t phase;
  };
  static constexpr std::int32_t kGrainSpacing = 24;  // points between seeds

  double Uniform();                                              // [0, 1)
  std::int32_t UniformInt(std::int32_t low, std::int32_t high);  // [low, high]
  const Grain& GrainAt(std::int64_t gx, std::int64_t gy) const;

  std::int32_t phases_;
  std::int64_t gridCols_;
  std::int64_t gridRows_;
  std::uint64_t state_;
  std::vector<Grain> grains_;
};
