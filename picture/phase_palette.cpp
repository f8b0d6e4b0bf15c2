/*
 * Gives a phase number its colour: from the table as far as it reaches, and beyond it from a hue
 * computed from the number alone, which FromHsv turns into levels. No state is kept between calls.
 */
#include "picture/phase_palette.h"

#include <cmath>

namespace {

constexpr Rgb kFirstColours[] = {
    {230, 25, 75},    // red
    {0, 130, 200},    // blue
    {60, 180, 75},    // green
    {255, 225, 25},   // yellow
    {145, 30, 180},   // purple
    {245, 130, 48},   // orange
    {70, 240, 240},   // cyan
    {240, 50, 230},   // magenta
    {210, 245, 60},   // lime
    {250, 190, 212},  // pink
    {0, 128, 128},    // teal
    {220, 190, 255},  // lavender
    {170, 110, 40},   // brown
    {128, 0, 0},      // maroon
    {170, 255, 195},  // mint
    {128, 128, 0},    // olive
    {0, 0, 128},      // navy
};
constexpr std::int32_t kFirstCount = sizeof kFirstColours / sizeof kFirstColours[0];

// Hue (0 to 1), saturation and value to levels.
Rgb FromHsv(double hue, double saturation, double value) {
  const double sector = hue * 6;
  const double whole = std::floor(sector);
  const double f = sector - whole;
  // p is the lowest channel; across a sector q falls and t rises, so neighbouring sectors meet in
  // the same colour.
  const double p = value * (1 - saturation), q = value * (1 - saturation * f), t = value * (1 - saturation * (1 - f));
  double r = value, g = t, b = p;
  // Sector 0 is the initial r, g, b; the remainder brings a hue of exactly 1 back to it.
  switch (static_cast<int>(whole) % 6) {
    case 1:
      r = q, g = value, b = p;
      break;
    case 2:
      r = p, g = value, b = t;
      break;
    case 3:
      r = p, g = q, b = value;
      break;
    case 4:
      r = t, g = p, b = value;
      break;
    case 5:
      r = value, g = p, b = q;
      break;
    default:
      break;
  }
  const auto level = [](double x) { return static_cast<std::uint8_t>(x * 255 + 0.5); };
  return {level(r), level(g), level(b)};
}

}  // namespace

Rgb PhaseColour(std::int32_t phase) {
  if (phase >= 1 && phase <= kFirstCount) return kFirstColours[phase - 1];
  const double golden = 0.6180339887498949;
  const double position = static_cast<double>(phase) * golden;
  // The fractional part is the hue: phase 18 gives 11.1246, so hue 0.1246, and with value 0.75 the
  // colour (191, 157, 57).
  const double hue = position - std::floor(position);
  return FromHsv(hue, 0.7, phase % 2 == 0 ? 0.75 : 0.95);
}
