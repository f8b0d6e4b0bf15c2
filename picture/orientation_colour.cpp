/*
 * Takes a crystal direction to its key colour: ColourKeyOf reduces it to a place in the group's
 * sector, ColourInSector finds that sector, and ChannelsInSector splits the place into the
 * channels that are then scaled and rounded.
 */
#include "picture/orientation_colour.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

Vector3 SampleZInCrystal(double /*phi1*/, double Phi, double phi2) {
  const double across = std::sin(Phi);
  return {std::sin(phi2) * across, std::cos(phi2) * across, std::cos(Phi)};
}

KeyChannels ChannelsInSector(const KeySector& sector, const SectorPoint& point) {
  const double azimuth = std::clamp(point.azimuth, 0.0, sector.span);
  const double farEdge = FarEdgePolar(sector, azimuth);
  const double red = 1 - std::clamp(point.polar, 0.0, farEdge) / farEdge;
  double t = azimuth / BlueAzimuth(sector);
  // Past the blue azimuth the ramp runs back: t = 1.5 becomes 0.5, and t = 2 becomes 0, green
  // again.
  if (sector.foldsBack && t > 1) t = 2 - t;
  t = std::clamp(t, 0.0, 1.0);
  return {static_cast<float>(red), static_cast<float>((1 - red) * (1 - t)), static_cast<float>((1 - red) * t)};
}

Rgb ColourInSector(LaueGroup group, const SectorPoint& point) {
  return Rounded(LevelsOf(ChannelsInSector(SectorOf(group), point)));
}

Rgb ColourKeyOf(LaueGroup group, const Vector3& h) {
  const std::optional<SectorPoint> place = ReduceToSector(group, h);
  if (!place) return kNoKeyColour;
  return ColourInSector(group, *place);
}
