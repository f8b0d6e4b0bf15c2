// The fundamental sector of each Laue group's colour key: where a direction
// of the crystal frame (laue_group.h) is brought by the group's rotations
// and the inversion before it is coloured, its three corners and their
// labels.
//
// Every sector is "polar" around its first corner c1 = [001] ([0001]): the
// directions whose azimuth phi around c1, measured from the great circle
// c1 -> c2, lies from 0 to the sector's span, and whose angle theta from c1
// is at most the far edge's, thetaMax(phi):
//
//   group   c1 -> c2 at   span  far edge       corners c1, c2 (green), c3 (blue)
//   -1      x             360   equator        001, 100, -100 (blue at 180, green again at 360)
//   2/m     x             180   equator        001, 100, -100
//   mmm     x              90   equator        001, 100, 010
//   4/m     x              90   equator        001, 100, 010
//   4/mmm   x              45   equator        001, 100, 110
//   -3      a1 (-30)      120   equator        0001, 2-1-10, -12-10
//   -3m     x              60   equator        0001, 10-10, 01-10
//   6/m     a1 (-30)       60   equator        0001, 2-1-10, 11-20
//   6/mmm   a1 (-30)       30   equator        0001, 2-1-10, 10-10
//   m-3     x              90   z = max(x, y)  001, 101, 011 ([111] halfway along the far edge)
//   m-3m    x              45   z = x          001, 101, 111
//
// (azimuths in degrees from the crystal x axis towards y.) m-3's sector is
// twice m-3m's: the three-fold rotations alone cannot bring a direction
// across the diagonal x = y, which is no mirror of m-3.
//
// Edges that a mirror of the group makes are coloured continuously across.
// The others are identified by a rotation (with or without the inversion),
// and the key's colour jumps there: both meridians of 4/m, -3 and 6/m (the
// turn about z); the equator of -1, 2/m, -3 and -3m (the inversion, the
// 2-fold axes); m-3's far edge (the three-fold axes). On such an edge the two
// corners c2 and c3 can be one direction (-1: [100] and [-100]; 4/m: [100]
// and [010]); a direction on it is taken at its canonical place: of the
// equivalent places in the sector, the one of the smallest azimuth (then the
// smallest theta), within kEdgeTolerance.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "picture/laue_group.h"
#include "picture/vector3.h"

enum class FarEdge : std::int8_t {
  kEquator,      // z = 0 (every group but the cubic ones)
  kCubicMirror,  // m-3m: the great circle z = x, from [101] to [111]
  kCubicPair,    // m-3: z = x from [101] to [111], then z = y on to [011]
};

struct KeySector {
  double startAzimuth;  // of the great circle c1 -> c2, radians from the crystal x axis towards y
  double span;          // the sector's angle at c1 (phiMax), radians
  FarEdge farEdge;
  bool foldsBack;  // -1 only: blue at half the span, green again at its end
};

// A place in a sector.
struct SectorPoint {
  double polar = 0;    // theta: the angle from c1, radians
  double azimuth = 0;  // phi: around c1 from the great circle c1 -> c2, radians, 0 to the span
};

struct KeyCorner {
  SectorPoint at;
  std::u16string_view label;  // the direction's indices, minus signs for bars: "2-1-10"
  // Where c3 is one direction with c2 (an edge joined by a rotation: -1,
  // 2/m, 4/m, -3, -3m, 6/m, m-3), c2's label: the key colours that
  // direction as c2, green, and no direction pure blue.
  std::u16string_view sameAs;
};

// How near an edge, in radians, a direction counts as on it.
inline constexpr double kEdgeTolerance = 1e-9;

KeySector SectorOf(LaueGroup group);

// thetaMax(phi): the angle from c1 to the far edge along the great circle at
// azimuth `azimuth` (0 to the span).
double FarEdgePolar(const KeySector& sector, double azimuth);

// The azimuth of the blue corner c3: the span, or half of it where the key
// folds back.
double BlueAzimuth(const KeySector& sector);

// c1 (red), c2 (green), c3 (blue).
std::array<KeyCorner, 3> CornersOf(LaueGroup group);

// The text a key's drawing shows beside a corner, naming what it shows: its
// direction, and where that is c2's family, both: "01-10 = 10-10".
std::u16string CornerLabelText(const KeyCorner& corner);

// The unit direction of the crystal frame at a place of the sector.
Vector3 DirectionOf(const KeySector& sector, const SectorPoint& point);

// The canonical place of h (any length) in the group's sector; none when h
// is zero or not finite.
std::optional<SectorPoint> ReduceToSector(LaueGroup group, const Vector3& h);
