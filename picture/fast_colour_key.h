// The colour key at the pace of a conversion: a point's colour from its
// Euler angles Phi and phi2 (the key does not depend on phi1) in a few tens
// of nanoseconds, without trigonometric functions or a search through the
// group's rotations. One object per Laue group present, made when the
// group's first point comes; it agrees with the exact key
// (orientation_colour.h) within 1 level, also on the edges identified by a
// rotation, where it takes the same side's colour (tests/picture/). Any
// value, finite or not, gets a colour (or the no-key grey): no value reads
// outside a table.
//
// How:
//   - the nine groups whose sector is bounded by the equator fold (Phi,
//     phi2) into the sector by arithmetic alone: in those coordinates h has
//     the polar angle Phi and the azimuth 90 degrees - phi2, the inversion
//     takes Phi above 90 degrees back to the upper hemisphere, the turns
//     about z and the mirrors through z act on the azimuth only, and
//     theta / thetaMax and phi / phiMax are then plain ratios: the key's
//     channels come out exactly;
//   - the two cubic groups look h up from a table of sine values (linear
//     interpolation, error under 3e-7), bring it into the sector by sorting
//     its components' magnitudes (m-3m) or turning the largest onto z (m-3),
//     and interpolate the channels in a table built once from the exact key.
//     The table's coordinates follow the rays from c1: how far out (the
//     larger of x / z and y / z, 1 on the far edge) and which ray (y / x, and
//     for m-3 beyond the diagonal 2 - x / y). Along a ray 1 - r, g and b grow
//     nearly in proportion to the distance from c1, also where the colour
//     turns fastest, next to c1; m-3's far edge bends on the diagonal, a
//     line of the table; so plain bilinear interpolation keeps them within
//     a level.
// The square roots and their scaling follow in both (LevelsOf): the key's
// steep rise near a channel's zero needs the channels, not the colours,
// interpolated.
#pragma once

#include <cmath>
#include <vector>

#include "picture/key_sector.h"
#include "picture/laue_group.h"
#include "picture/orientation_colour.h"

class FastColourKey {
 public:
  explicit FastColourKey(LaueGroup group);

  LaueGroup group() const { return group_; }

  // The key's levels for the Euler angles Phi and phi2 (radians, any finite
  // values, subnormal ones too); the no-key grey when either is not finite.
  KeyLevels LevelsAt(double Phi, double phi2) const {
    if (!std::isfinite(Phi) || !std::isfinite(phi2)) return {kNoKeyColour.red, kNoKeyColour.green, kNoKeyColour.blue};
    return LevelsOf(cubic_ ? CubicChannels(Phi, phi2) : PolarChannels(Phi, phi2));
  }
  Rgb ColourAt(double Phi, double phi2) const { return Rounded(LevelsAt(Phi, phi2)); }

 private:
  enum class EquatorRule {
    kMirror,         // a mirror (z = 0) of the group: nothing to do
    kHalfSpanShift,  // -1, -3: phi and phi + span / 2 are one direction
    kReflect,        // 2/m, -3m: phi and span - phi are one direction
  };

  KeyChannels PolarChannels(double Phi, double phi2) const;
  KeyChannels CubicChannels(double Phi, double phi2) const;
  inline KeyChannels ChartChannels(float distance, float ray) const;
  // sin and cos of an angle in [0, 2 pi).
  inline void SineCosine(double angle, float& sine, float& cosine) const;

  LaueGroup group_;
  KeySector sector_;
  bool cubic_;
  // The equator-bounded groups: the azimuths repeat every `period_`
  // (360 degrees / the turn about z); with mirrors through z the sector is
  // half a period.
  double period_ = 0;
  double inversePeriod_ = 0;
  double inverseBlue_ = 0;  // 1 / the blue corner's azimuth
  bool mirrored_ = false;
  EquatorRule equator_ = EquatorRule::kMirror;
  // The cubic groups: (sin, cos) at kSineSteps + 1 angles from 0 to 2 pi,
  // and 1 - r, g and b at the chart's nodes, ray after ray (rayCount_ + 1
  // rays, kDistanceSteps + 1 nodes on each).
  std::vector<float> sineCosine_;
  int rayCount_ = 0;
  std::vector<float> chart_;
};
