// The fast colour key against the exact one, for every Laue group: random
// orientations, and directions close to the sectors' edges and corners
// (where the key turns fastest), sent anywhere by the group's symmetry;
// Euler angles outside their usual ranges; angles that are not numbers.
#include "picture/fast_colour_key.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "picture/key_sector.h"
#include "picture/orientation_colour.h"
#include "tests/support/utf8_text.h"

namespace {

constexpr double kPi = std::numbers::pi;

int LevelDifference(Rgb a, Rgb b) {
  return std::max({std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue)});
}

std::string Text(Rgb c) {
  std::ostringstream text;
  text << '(' << int(c.red) << ", " << int(c.green) << ", " << int(c.blue) << ')';
  return text.str();
}

// How far, in radians, a place of the sector lies from the nearest edge
// that a rotation identifies (where either side's colour is right);
// infinite for the groups without one.
double FromRotationEdges(LaueGroup group, const SectorPoint& place) {
  const KeySector sector = SectorOf(group);
  double distance = std::numeric_limits<double>::infinity();
  switch (group) {
    case LaueGroup::k4OverM:
    case LaueGroup::kBar3:
    case LaueGroup::k6OverM:
      distance = std::sin(place.polar) * std::min(place.azimuth, sector.span - place.azimuth);
      break;
    case LaueGroup::kMBar3:
      distance = FarEdgePolar(sector, place.azimuth) - place.polar;
      break;
    default:
      break;
  }
  if (group == LaueGroup::kBar1 || group == LaueGroup::k2OverM || group == LaueGroup::kBar3 ||
      group == LaueGroup::kBar3M) {
    distance = std::min(distance, kPi / 2 - place.polar);
  }
  return distance;
}

struct Euler {
  double Phi, phi2;
};

Euler EulerOf(const Vector3& h) {
  // h = (sin phi2 sin Phi, cos phi2 sin Phi, cos Phi)
  double phi2 = std::atan2(h.x, h.y);
  if (phi2 < 0) phi2 += 2 * kPi;
  return {std::acos(std::clamp(h.z / Length(h), -1.0, 1.0)), phi2};
}

TEST(PictureFastKey, AgreesWithTheExactKeyWithinOneLevel) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> uniform(0, 1);
  for (std::int32_t code = 1; code <= kLaueGroupCount; ++code) {
    const LaueGroup group = *LaueGroupOfCode(code);
    SCOPED_TRACE(Utf8(LaueGroupSymbol(group)));
    const FastColourKey fast(group);
    const KeySector sector = SectorOf(group);
    const std::vector<Matrix3> rotations = ProperRotationsOf(group);
    int compared = 0;
    for (int i = 0; i < 4000; ++i) {
      Euler angles;
      if (i % 2 == 0) {
        angles = {std::acos(1 - 2 * uniform(random)), 2 * kPi * uniform(random)};
      } else {
        // 1e-7 to 1e-1 radians from the sector's middle, a side or its far
        // edge, then to any equivalent place.
        const double near = std::pow(10.0, -1 - 6 * uniform(random));
        SectorPoint place{0, uniform(random) * sector.span};
        switch (i / 2 % 4) {
          case 0:
            place.polar = near;
            break;
          case 1:
            place.azimuth = near * sector.span;
            place.polar = uniform(random) * FarEdgePolar(sector, place.azimuth);
            break;
          case 2:
            place.azimuth = (1 - near) * sector.span;
            place.polar = uniform(random) * FarEdgePolar(sector, place.azimuth);
            break;
          default:
            place.polar = (1 - near) * FarEdgePolar(sector, place.azimuth);
            break;
        }
        const double sign = uniform(random) < 0.5 ? -1 : 1;
        angles = EulerOf(sign * (rotations[random() % rotations.size()] * DirectionOf(sector, place)));
      }
      const Vector3 h = SampleZInCrystal(0, angles.Phi, angles.phi2);
      const std::optional<SectorPoint> place = ReduceToSector(group, h);
      ASSERT_TRUE(place.has_value());
      if (FromRotationEdges(group, *place) < 1e-5) continue;
      ++compared;
      const Rgb exact = ColourKeyOf(group, h), quick = fast.ColourAt(angles.Phi, angles.phi2);
      ASSERT_LE(LevelDifference(exact, quick), 1)
          << "Phi " << angles.Phi << " phi2 " << angles.phi2 << ": exact " << Text(exact) << ", fast " << Text(quick);
    }
    EXPECT_GT(compared, 3000);
  }
}

// The angles as the file may hold them: phi2 beyond 360 degrees or below 0,
// Phi below 0 or beyond 180 degrees, far beyond; each the same direction as
// one in the usual ranges.
TEST(PictureFastKey, AnglesOutsideTheirUsualRangesGiveTheirDirectionsColour) {
  const struct {
    double Phi, phi2;
  } cases[] = {
      {0.3, 2.1 + 2 * kPi}, {0.3, 2.1 - 6 * kPi}, {-0.3, 2.1},      {0.3 + 2 * kPi, 2.1},
      {2 * kPi - 0.3, 2.1}, {kPi + 0.3, 2.1},     {1e7 + 0.3, 2.1}, {0.3, -1e9 + 2.1},
      {1e300, 1e300},       {-1e300, 5e-324},     {kPi, 0},         {kPi / 2, kPi / 2},
  };
  for (std::int32_t code = 1; code <= kLaueGroupCount; ++code) {
    const LaueGroup group = *LaueGroupOfCode(code);
    const FastColourKey fast(group);
    for (const auto& c : cases) {
      const Rgb exact = ColourKeyOf(group, SampleZInCrystal(0, c.Phi, c.phi2));
      const Rgb quick = fast.ColourAt(c.Phi, c.phi2);
      EXPECT_LE(LevelDifference(exact, quick), 1) << Utf8(LaueGroupSymbol(group)) << " Phi " << c.Phi << " phi2 "
                                                  << c.phi2 << ": exact " << Text(exact) << ", fast " << Text(quick);
    }
  }
}

// Subnormal and tiny angles: near c1, where the cubic keys' chart
// coordinates divide by products that underflow.
TEST(PictureFastKey, TinyAnglesGiveTheirDirectionsColour) {
  const struct {
    double Phi, phi2;
  } cases[] = {
      {1e-309, 1},   {1e-309, 0}, {5e-324, 1}, {-5e-324, 3},      {1e-309, 1e-309},
      {1e-160, 0.7}, {1e-200, 2}, {0, 1e-309}, {kPi - 1e-309, 1}, {kPi / 2, 1e-309},
  };
  for (std::int32_t code = 1; code <= kLaueGroupCount; ++code) {
    const LaueGroup group = *LaueGroupOfCode(code);
    const FastColourKey fast(group);
    for (const auto& c : cases) {
      const Rgb exact = ColourKeyOf(group, SampleZInCrystal(0, c.Phi, c.phi2));
      const Rgb quick = fast.ColourAt(c.Phi, c.phi2);
      EXPECT_LE(LevelDifference(exact, quick), 1) << Utf8(LaueGroupSymbol(group)) << " Phi " << c.Phi << " phi2 "
                                                  << c.phi2 << ": exact " << Text(exact) << ", fast " << Text(quick);
    }
  }
}

// A direction on an edge that a rotation joins has one colour, the exact
// key's, wherever its equivalents lie: the Euler angles of a degree grid
// (the lines phi2 = 180 and 300 degrees of 6/m among them) and every
// equivalent of each edge direction met.
TEST(PictureFastKey, DirectionsOnEdgesJoinedByARotationHaveOneColour) {
  constexpr double kDegree = kPi / 180;
  for (const LaueGroup group : {LaueGroup::k4OverM, LaueGroup::kBar3, LaueGroup::k6OverM, LaueGroup::kMBar3}) {
    SCOPED_TRACE(Utf8(LaueGroupSymbol(group)));
    const FastColourKey fast(group);
    const std::vector<Matrix3> rotations = ProperRotationsOf(group);
    int onEdges = 0;
    for (int Phi = 0; Phi <= 180; ++Phi) {
      for (int phi2 = 0; phi2 < 360; ++phi2) {
        const Vector3 h = SampleZInCrystal(0, Phi * kDegree, phi2 * kDegree);
        const std::optional<SectorPoint> place = ReduceToSector(group, h);
        ASSERT_TRUE(place.has_value());
        const Rgb exact = ColourKeyOf(group, h);
        if (FromRotationEdges(group, *place) > 1e-9) {
          continue;
        }
        ++onEdges;
        for (const Matrix3& rotation : rotations) {
          for (const double sign : {1.0, -1.0}) {
            const Euler angles = EulerOf(sign * (rotation * h));
            const Rgb quick = fast.ColourAt(angles.Phi, angles.phi2);
            ASSERT_LE(LevelDifference(exact, quick), 1)
                << "Phi " << Phi << " phi2 " << phi2 << " as Phi " << angles.Phi << " phi2 " << angles.phi2
                << ": exact " << Text(exact) << ", fast " << Text(quick);
          }
        }
      }
    }
    EXPECT_GT(onEdges, 100);
  }
}

TEST(PictureFastKey, AnglesThatAreNoNumbersAreGrey) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN(), kInf = std::numeric_limits<double>::infinity();
  const struct { double Phi, phi2; } cases[] = {{kNaN, 0}, {0, kNaN}, {kInf, 0}, {0, -kInf}, {kNaN, kInf}};
  for (std::int32_t code = 1; code <= kLaueGroupCount; ++code) {
    const FastColourKey fast(*LaueGroupOfCode(code));
    for (const auto& c : cases) EXPECT_EQ(fast.ColourAt(c.Phi, c.phi2), kNoKeyColour) << code;
  }
}

}  // namespace
