// The colour key of the inverse pole figure: the colour of a crystal
// direction in its Laue group's key, exactly (for the keys' drawings, the
// tests, and the table of the fast key, fast_colour_key.h).
//
// A direction is brought to its canonical place (theta, phi) in the group's
// sector (key_sector.h). With thetaMax(phi) the angle from c1 to the far
// edge at that azimuth and phiMax the sector's span:
//   r = 1 - theta / thetaMax(phi),  t = phi / phiMax,
//   g = (1 - r)(1 - t),  b = (1 - r) t,
// (for -1, whose sector is the whole upper hemisphere, t = phi / 180 degrees
// up to 180 and (360 - phi) / 180 beyond: green at 0, blue at 180, green
// again towards 360, continuous all round [001]); then the square root of
// each channel, scaled so that the largest is 255, rounded to the nearest
// level. So c1 is pure red, c2 pure green, c3 pure blue; for m-3m, [102] is
// (212, 255, 0), [112] (189, 0, 255), [212] (0, 212, 255).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "picture/fast_rounding.h"
#include "picture/key_sector.h"
#include "picture/laue_group.h"
#include "picture/vector3.h"

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Unindexed points (phase 0) in the phase and orientation panels.
inline constexpr Rgb kUnindexedColour{0, 0, 0};
// Where no key applies: a phase number outside the phase list, a phase whose
// Laue code is not 1 to 11, Euler angles that are not finite numbers.
inline constexpr Rgb kNoKeyColour{128, 128, 128};

// The key's channels before the square root: r + g + b = 1.
struct KeyChannels {
  float red = 0;
  float green = 0;
  float blue = 0;
};

// A colour in levels 0 to 255, not yet rounded (blocks of points average
// these).
struct KeyLevels {
  float red = 0;
  float green = 0;
  float blue = 0;
};

// h, the sample's Z axis in crystal coordinates, for the Bunge Euler angles
// (phi1, Phi, phi2) in radians: (sin phi2 sin Phi, cos phi2 sin Phi, cos Phi).
// It does not depend on phi1.
Vector3 SampleZInCrystal(double phi1, double Phi, double phi2);

// The channels at a place of the group's sector, taken as it is (clamped
// onto the closed sector): the corners give pure red, green and blue even
// where two of them are one direction (key_sector.h).
KeyChannels ChannelsInSector(const KeySector& sector, const SectorPoint& point);

// The square roots, scaled so that the largest is 255.
inline KeyLevels LevelsOf(const KeyChannels& channels) {
  // 255 sqrt(c) / sqrt(largest c) = sqrt(c (255^2 / largest c)): one
  // division for the three.
  const float red = std::max(channels.red, 0.0f), green = std::max(channels.green, 0.0f),
              blue = std::max(channels.blue, 0.0f);
  const float largest = std::max(red, std::max(green, blue));
  if (!(largest > 0)) return {};
  const float scale = 255.0f * 255.0f / largest;
  return {std::sqrt(red * scale), std::sqrt(green * scale), std::sqrt(blue * scale)};
}

// To the nearest level; below 0 (or not a number) 0, above 255 255.
inline Rgb Rounded(const KeyLevels& levels) {
  return {NearestLevel(levels.red), NearestLevel(levels.green), NearestLevel(levels.blue)};
}

// The colour at a place of the group's sector, taken as it is.
Rgb ColourInSector(LaueGroup group, const SectorPoint& point);

// The colour of the crystal direction h (any length) in the group's key; the
// no-key grey when h is zero or not finite.
Rgb ColourKeyOf(LaueGroup group, const Vector3& h);
