// The picture's texts: numbers as the title shows them, and the title line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// At most 6 significant digits, the shortest form: "0.5", "12", "1e-05";
// "nan", "inf" and "-inf" for values that are not finite numbers.
std::u16string DecimalText(double value);

// The share of `part` in `whole` in percent with one decimal: "62.3%";
// "<0.1%" for a part too small to show, "0.0%" for none.
std::u16string ShareText(std::uint64_t part, std::uint64_t whole);

struct TitleShare {
  std::u16string name;
  std::uint64_t points = 0;
};

// "NAME — X x Y, step S — share, share, ...": the project's file name, the
// grid, the step (or "step SX x SY" when they differ), and each share with a
// point in it as "name 62.3%" ("no points" when the map has none).
std::u16string TitleText(const std::u16string& projectName, std::int32_t xCells, std::int32_t yCells, double xStep,
                         double yStep, const std::vector<TitleShare>& shares, std::uint64_t points);
