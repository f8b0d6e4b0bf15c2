// Nanoseconds per call of each number form on values like those of a real
// map: angles in degrees, grid coordinates, MAD values, lattice parameters,
// header values and small integers; and the picture's fast colour key per
// point. Each benchmark cycles through a fixed
// table of values, so the branches see a realistic mix.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "numbers/fpu_control.h"
#include "numbers/number_forms.h"
#include "picture/fast_colour_key.h"

namespace {

constexpr std::size_t kValues = 4096;  // a power of two, for the index mask

// Angles as the writer makes them: a radian value times 180/π in extended
// precision, 0 to 360 degrees.
std::vector<Extended> Angles() {
  std::mt19937_64 random(1);
  std::uniform_real_distribution<double> radians(0.0, 2 * 3.141592653589793);
  std::vector<Extended> values;
  for (std::size_t i = 0; i < kValues; ++i)
    values.push_back(static_cast<Extended>(radians(random)) * 57.29577951308232L);
  return values;
}

// Grid coordinates: column × 0.5 for columns up to 2000.
std::vector<Extended> Coordinates() {
  std::vector<Extended> values;
  for (std::size_t i = 0; i < kValues; ++i) values.push_back(static_cast<Extended>((i * 487) % 2000) * 0.5L);
  return values;
}

// MAD values: 0.1 to 1.5 degrees as doubles.
std::vector<Extended> Mads() {
  std::mt19937_64 random(2);
  std::uniform_real_distribution<double> mad(0.1, 1.5);
  std::vector<Extended> values;
  for (std::size_t i = 0; i < kValues; ++i) values.push_back(mad(random));
  return values;
}

// Lattice lengths (4:2) and angles (2:0) as 32-bit floats.
std::vector<Extended> LatticeLengths() {
  std::vector<Extended> values;
  for (std::size_t i = 0; i < kValues; ++i) values.push_back(static_cast<float>(2.5 + (i % 97) * 0.0371));
  return values;
}
std::vector<Extended> LatticeAngles() {
  const float angles[] = {90.0f, 120.0f, 60.0f, 109.47f, 90.0f, 5.0f};
  std::vector<Extended> values;
  for (std::size_t i = 0; i < kValues; ++i) values.push_back(angles[i % 6]);
  return values;
}

// Header values for the general form: steps, tilt, voltage, coverage.
std::vector<Extended> HeaderValues() {
  const double header[] = {0.5, 0.25, 70.0, 20.0, 100.0, 1.5e-5, 0.1, 12.345678901234, 0.0, 3.6149};
  std::vector<Extended> values;
  for (std::size_t i = 0; i < kValues; ++i) values.push_back(header[i % 10]);
  return values;
}

// Integer columns: phases, band counts, band contrast and slope.
std::vector<std::int64_t> SmallIntegers() {
  std::mt19937_64 random(3);
  std::uniform_int_distribution<int> byte(0, 255);
  std::vector<std::int64_t> values;
  for (std::size_t i = 0; i < kValues; ++i)
    values.push_back(i % 5 == 0 ? static_cast<std::int64_t>(i % 3) : byte(random));
  return values;
}

template <typename Form>
void Run(benchmark::State& state, const std::vector<Extended>& values, Form form) {
  SetExtendedPrecisionControlWord();
  char text[kWidthFormMax];
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(form(values[i++ & (kValues - 1)], text));
    benchmark::ClobberMemory();
  }
}

void BM_FormatSignificant_Angle(benchmark::State& state) {
  static const auto values = Angles();
  Run(state, values, [](Extended x, char* out) { return FormatSignificant(6, x, '.', out); });
}
void BM_FormatSignificant_Coordinate(benchmark::State& state) {
  static const auto values = Coordinates();
  Run(state, values, [](Extended x, char* out) { return FormatSignificant(6, x, '.', out); });
}
void BM_WidthForm_6_4_Mad(benchmark::State& state) {
  static const auto values = Mads();
  Run(state, values, [](Extended x, char* out) { return FormatWidth(x, 6, 4, out); });
}
void BM_WidthForm_4_2_Lattice(benchmark::State& state) {
  static const auto values = LatticeLengths();
  Run(state, values, [](Extended x, char* out) { return FormatWidth(x, 4, 2, out); });
}
void BM_WidthForm_2_0_Angle(benchmark::State& state) {
  static const auto values = LatticeAngles();
  Run(state, values, [](Extended x, char* out) { return FormatWidth(x, 2, 0, out); });
}
void BM_GeneralForm_Header(benchmark::State& state) {
  static const auto values = HeaderValues();
  Run(state, values, [](Extended x, char* out) { return FormatGeneral(x, '.', out); });
}
void BM_IntegerForm_Column(benchmark::State& state) {
  static const auto values = SmallIntegers();
  char text[kIntegerFormMax];
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FormatInteger(values[i++ & (kValues - 1)], text));
    benchmark::ClobberMemory();
  }
}

// The picture's fast colour key (picture/fast_colour_key.h) beside the
// number forms: one point's levels from random orientations, for a cubic
// key (the table's path) and a hexagonal one (arithmetic only).
void RunColourKey(benchmark::State& state, LaueGroup group) {
  static std::vector<double> angles = [] {
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> uniform(0, 1);
    std::vector<double> values;
    for (std::size_t i = 0; i < 2 * kValues; ++i)
      values.push_back(i % 2 == 0 ? std::acos(1 - 2 * uniform(random)) : 6.283185307179586 * uniform(random));
    return values;
  }();
  const FastColourKey key(group);
  std::size_t i = 0;
  for (auto _ : state) {
    const std::size_t at = 2 * (i++ & (kValues - 1));
    benchmark::DoNotOptimize(key.LevelsAt(angles[at], angles[at + 1]));
  }
}
void BM_FastColourKey_Cubic(benchmark::State& state) { RunColourKey(state, LaueGroup::kMBar3M); }
void BM_FastColourKey_Hexagonal(benchmark::State& state) { RunColourKey(state, LaueGroup::k6OverMmm); }

BENCHMARK(BM_FormatSignificant_Angle);
BENCHMARK(BM_FormatSignificant_Coordinate);
BENCHMARK(BM_WidthForm_6_4_Mad);
BENCHMARK(BM_WidthForm_4_2_Lattice);
BENCHMARK(BM_WidthForm_2_0_Angle);
BENCHMARK(BM_GeneralForm_Header);
BENCHMARK(BM_IntegerForm_Column);
BENCHMARK(BM_FastColourKey_Cubic);
BENCHMARK(BM_FastColourKey_Hexagonal);

}  // namespace

BENCHMARK_MAIN();
