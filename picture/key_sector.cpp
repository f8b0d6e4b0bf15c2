/*
 * Brings a crystal direction to one representative place in its Laue group's sector, and describes
 * that sector's shape, corners and labels. ReduceToSector normalises the direction, turns it by
 * every rotation of the group with both signs, lets PlaceInSector test each result, and keeps the
 * place that comes first in a fixed order. SectorOf is the single source of the geometry: the
 * reduction, the corners and FarEdgePolar all work from the KeySector it returns. The only state
 * kept between calls is the table of rotations.
 */
#include "picture/key_sector.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDegree = kPi / 180;

// Below this distance from the axis z a direction's azimuth means nothing.
constexpr double kPoleRadius = 1e-12;

// The table is built on the first call and kept for the rest of the program, so the returned
// reference stays valid and a reduction builds no matrices. The loop runs over just the codes
// LaueGroupOfCode accepts, so its result can be dereferenced unchecked.
const std::vector<Matrix3>& RotationsOf(LaueGroup group) {
  static const std::array<std::vector<Matrix3>, kLaueGroupCount> rotations = [] {
    std::array<std::vector<Matrix3>, kLaueGroupCount> all;
    for (std::int32_t code = 1; code <= kLaueGroupCount; ++code) {
      const LaueGroup each = *LaueGroupOfCode(code);
      all[LaueGroupIndex(each)] = ProperRotationsOf(each);
    }
    return all;
  }();
  return rotations[LaueGroupIndex(group)];
}

// The place of the unit direction c if it lies in the closed sector (within
// the tolerance), clamped onto it.
std::optional<SectorPoint> PlaceInSector(const KeySector& sector, const Vector3& c) {
  if (c.z < -kEdgeTolerance) return std::nullopt;
  // Rounding can leave a unit vector's z a hair beyond 1, where acos gives NaN; hence the clamp.
  const double polar = std::acos(std::clamp(c.z, -1.0, 1.0));
  double azimuth = 0;
  if (std::hypot(c.x, c.y) > kPoleRadius) {
    azimuth = std::atan2(c.y, c.x) - sector.startAzimuth;
    if (sector.span >= 2 * kPi) {
      // [0, 2 pi), where just below 2 pi is 0 again: which of two places on
      // the equator is the smaller must not hang on a rounding (x87
      // arithmetic keeps -1e-16 + 2 pi below 2 pi, SSE2's rounds it to 2 pi).
      azimuth -= 2 * kPi * std::floor(azimuth / (2 * kPi));
      if (azimuth >= 2 * kPi - kEdgeTolerance) azimuth = 0;
    } else {
      azimuth = std::remainder(azimuth, 2 * kPi);  // [-pi, pi]
    }
  }
  // Accepts a hair outside either side, then clamps, because FarEdgePolar expects an azimuth from
  // 0 to the span.
  if (azimuth < -kEdgeTolerance || azimuth > sector.span + kEdgeTolerance) return std::nullopt;
  azimuth = std::clamp(azimuth, 0.0, sector.span);
  const double farEdge = FarEdgePolar(sector, azimuth);
  if (polar > farEdge + kEdgeTolerance) return std::nullopt;
  // Pulls a polar angle accepted by the tolerance back onto the far edge, such as one just over 90
  // degrees when z is slightly negative.
  return SectorPoint{std::min(polar, farEdge), azimuth};
}

}  // namespace

KeySector SectorOf(LaueGroup group) {
  // With the equator as far edge, the span is 360 degrees divided by the number of proper
  // rotations: 4/mmm has 8, so 45. The span must stay in step with ProperRotationsOf, or some
  // directions would find no place or several.
  switch (group) {
    case LaueGroup::kBar1:
      return {0, 360 * kDegree, FarEdge::kEquator, true};
    case LaueGroup::k2OverM:
      return {0, 180 * kDegree, FarEdge::kEquator, false};
    case LaueGroup::kMmm:
    case LaueGroup::k4OverM:
      return {0, 90 * kDegree, FarEdge::kEquator, false};
    case LaueGroup::k4OverMmm:
      return {0, 45 * kDegree, FarEdge::kEquator, false};
    case LaueGroup::kBar3:
      return {-30 * kDegree, 120 * kDegree, FarEdge::kEquator, false};
    case LaueGroup::kBar3M:
      return {0, 60 * kDegree, FarEdge::kEquator, false};
    case LaueGroup::k6OverM:
      return {-30 * kDegree, 60 * kDegree, FarEdge::kEquator, false};
    case LaueGroup::k6OverMmm:
      return {-30 * kDegree, 30 * kDegree, FarEdge::kEquator, false};
    case LaueGroup::kMBar3:
      return {0, 90 * kDegree, FarEdge::kCubicPair, false};
    case LaueGroup::kMBar3M:
      return {0, 45 * kDegree, FarEdge::kCubicMirror, false};
  }
  return {0, 360 * kDegree, FarEdge::kEquator, true};
}

double FarEdgePolar(const KeySector& sector, double azimuth) {
  switch (sector.farEdge) {
    case FarEdge::kEquator:
      break;
    // At azimuth 0 this gives atan2(1, 1) = 45 degrees, [101]; at 45 degrees atan2(1, 0.707) =
    // 54.7 degrees, [111].
    case FarEdge::kCubicMirror:
      // tan(theta) cos(phi) = 1 on the plane z = x.
      return std::atan2(1.0, std::cos(azimuth));
    case FarEdge::kCubicPair:
      // The larger divisor gives the smaller angle, so the nearer of the two planes bounds the
      // sector. The edge falls back to 45 degrees at azimuth 90, [011].
      return std::atan2(1.0, std::max(std::cos(azimuth), std::sin(azimuth)));
  }
  return kPi / 2;
}

double BlueAzimuth(const KeySector& sector) { return sector.foldsBack ? sector.span / 2 : sector.span; }

// The positions are computed from the sector; only the labels are listed by group, so they must be
// changed together with SectorOf. The views point at string literals, which outlive every caller.
std::array<KeyCorner, 3> CornersOf(LaueGroup group) {
  const KeySector sector = SectorOf(group);
  const SectorPoint red{0, 0};
  const SectorPoint green{FarEdgePolar(sector, 0), 0};
  const SectorPoint blue{FarEdgePolar(sector, BlueAzimuth(sector)), BlueAzimuth(sector)};
  const auto corners = [&](std::u16string_view c1, std::u16string_view c2, std::u16string_view c3,
                           std::u16string_view c3SameAs) {
    return std::array<KeyCorner, 3>{KeyCorner{red, c1, {}}, KeyCorner{green, c2, {}}, KeyCorner{blue, c3, c3SameAs}};
  };
  switch (group) {
    case LaueGroup::kBar1:
    case LaueGroup::k2OverM:
      return corners(u"001", u"100", u"-100", u"100");
    case LaueGroup::kMmm:
      return corners(u"001", u"100", u"010", {});
    case LaueGroup::k4OverM:
      return corners(u"001", u"100", u"010", u"100");
    case LaueGroup::k4OverMmm:
      return corners(u"001", u"100", u"110", {});
    case LaueGroup::kBar3:
      return corners(u"0001", u"2-1-10", u"-12-10", u"2-1-10");
    case LaueGroup::kBar3M:
      return corners(u"0001", u"10-10", u"01-10", u"10-10");
    case LaueGroup::k6OverM:
      return corners(u"0001", u"2-1-10", u"11-20", u"2-1-10");
    case LaueGroup::k6OverMmm:
      return corners(u"0001", u"2-1-10", u"10-10", {});
    case LaueGroup::kMBar3:
      return corners(u"001", u"101", u"011", u"101");
    case LaueGroup::kMBar3M:
      return corners(u"001", u"101", u"111", {});
  }
  return corners({}, {}, {}, {});
}

std::u16string CornerLabelText(const KeyCorner& corner) {
  // "=" rather than an identity sign: the labels' font has no such glyph.
  if (corner.sameAs.empty()) return std::u16string(corner.label);
  return std::u16string(corner.label) + u" = " + std::u16string(corner.sameAs);
}

// Adds back the start azimuth that PlaceInSector subtracts: for -3, azimuth 0 on the equator is
// the direction at -30 degrees.
Vector3 DirectionOf(const KeySector& sector, const SectorPoint& point) {
  const double azimuth = sector.startAzimuth + point.azimuth;
  const double across = std::sin(point.polar);
  return {across * std::cos(azimuth), across * std::sin(azimuth), std::cos(point.polar)};
}

std::optional<SectorPoint> ReduceToSector(LaueGroup group, const Vector3& h) {
  // Scaled first, so that neither a tiny nor a huge direction's length
  // underflows or overflows.
  const double largest = std::max({std::fabs(h.x), std::fabs(h.y), std::fabs(h.z)});
  // The negated test catches zero and a leading NaN. A later NaN can slip past max, as in (1, NaN,
  // 0), but makes the sum NaN.
  if (!(largest > 0) || !std::isfinite(largest) || !std::isfinite(h.x + h.y + h.z)) return std::nullopt;
  const Vector3 scaled{h.x / largest, h.y / largest, h.z / largest};  // 1 / largest may overflow
  const Vector3 unit = (1 / Length(scaled)) * scaled;
  const KeySector sector = SectorOf(group);
  // For 4/m, [010] fits at azimuth 90 and, after a quarter turn, at 0; the place at 0 wins
  // whatever the order of the rotations.
  std::optional<SectorPoint> best;
  for (const Matrix3& rotation : RotationsOf(group)) {
    const Vector3 turned = rotation * unit;
    for (const double sign : {1.0, -1.0}) {
      const std::optional<SectorPoint> place = PlaceInSector(sector, sign * turned);
      if (!place) continue;
      // The canonical place: the smallest azimuth, then the smallest theta.
      if (!best || place->azimuth < best->azimuth - kEdgeTolerance ||
          (place->azimuth <= best->azimuth + kEdgeTolerance && place->polar < best->polar)) {
        best = place;
      }
    }
  }
  return best;
}
