// The Laue groups and the exact colour key: the groups' rotations, the
// sample's Z axis in crystal coordinates, each key's corners, the known
// colours, symmetrically equivalent directions and directions on edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "picture/key_drawing.h"
#include "picture/key_sector.h"
#include "picture/laue_group.h"
#include "picture/orientation_colour.h"
#include "picture/picture_layout.h"
#include "tests/support/utf8_text.h"

namespace {

constexpr double kDegree = std::numbers::pi / 180;

std::vector<LaueGroup> AllGroups() {
  std::vector<LaueGroup> groups;
  for (std::int32_t code = 1; code <= kLaueGroupCount; ++code) groups.push_back(*LaueGroupOfCode(code));
  return groups;
}

int LevelDifference(Rgb a, Rgb b) {
  return std::max({std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue)});
}

std::string Text(Rgb c) {
  std::ostringstream text;
  text << '(' << int(c.red) << ", " << int(c.green) << ", " << int(c.blue) << ')';
  return text.str();
}

std::string Text(const Vector3& v) {
  std::ostringstream text;
  text << '[' << v.x << ", " << v.y << ", " << v.z << ']';
  return text.str();
}

constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255};

// A uniformly random unit direction.
Vector3 RandomDirection(std::mt19937& random) {
  std::uniform_real_distribution<double> uniform(0, 1);
  const double z = 1 - 2 * uniform(random), azimuth = 2 * std::numbers::pi * uniform(random);
  const double across = std::sqrt(1 - z * z);
  return {across * std::cos(azimuth), across * std::sin(azimuth), z};
}

// The crystal direction a corner's label names, in the frame of laue_group.h:
// three indices along x, y, z (the axes' lengths are equal where it
// matters), four [uvtw] as u a1 + v a2 + t a3 + w c.
Vector3 DirectionOfLabel(std::u16string_view label) {
  std::vector<double> indices;
  for (std::size_t i = 0; i < label.size(); ++i) {
    const bool minus = label[i] == u'-';
    if (minus) ++i;
    indices.push_back((minus ? -1 : 1) * static_cast<double>(label[i] - u'0'));
  }
  if (indices.size() == 3) return {indices[0], indices[1], indices[2]};
  const double half = std::sqrt(3.0) / 2;
  const Vector3 a1{half, -0.5, 0}, a2{0, 1, 0}, a3{-half, -0.5, 0};
  return {indices[0] * a1.x + indices[1] * a2.x + indices[2] * a3.x,
          indices[0] * a1.y + indices[1] * a2.y + indices[2] * a3.y, indices[3]};
}

TEST(PictureLaueGroups, CodesOneToElevenNameTheGroupsInOrder) {
  const char16_t* symbols[] = {u"-1",  u"2/m", u"mmm",   u"4/m", u"4/mmm", u"-3",
                               u"-3m", u"6/m", u"6/mmm", u"m-3", u"m-3m"};
  for (std::int32_t code = 1; code <= 11; ++code) {
    ASSERT_TRUE(LaueGroupOfCode(code).has_value()) << code;
    EXPECT_EQ(LaueGroupSymbol(*LaueGroupOfCode(code)), symbols[code - 1]);
  }
  for (const std::int32_t code :
       {0, 12, -1, 255, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()}) {
    EXPECT_FALSE(LaueGroupOfCode(code).has_value()) << code;
  }
}

// Each group's rotations are proper, as many as the group's order asks, and
// closed under products: a missing or wrong matrix breaks one of the three.
TEST(PictureLaueGroups, RotationsFormAGroupOfTheRightOrder) {
  const std::size_t orders[] = {1, 2, 4, 4, 8, 3, 6, 6, 12, 12, 24};
  const auto same = [](const Matrix3& a, const Matrix3& b) {
    for (std::size_t r = 0; r < 3; ++r) {
      for (std::size_t c = 0; c < 3; ++c) {
        if (std::fabs(a[r][c] - b[r][c]) > 1e-12) return false;
      }
    }
    return true;
  };
  for (const LaueGroup group : AllGroups()) {
    SCOPED_TRACE(Utf8(LaueGroupSymbol(group)));
    const std::vector<Matrix3> rotations = ProperRotationsOf(group);
    ASSERT_EQ(rotations.size(), orders[LaueGroupIndex(group)]);
    EXPECT_TRUE(same(rotations.front(), Matrix3{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}));
    for (const Matrix3& r : rotations) {
      const double determinant = r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) -
                                 r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
                                 r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
      EXPECT_NEAR(determinant, 1, 1e-12);
      for (const Matrix3& s : rotations) {
        const Matrix3 product = r * s;
        EXPECT_TRUE(
            std::any_of(rotations.begin(), rotations.end(), [&](const Matrix3& t) { return same(t, product); }));
      }
    }
  }
}

TEST(PictureColourKey, SampleZInCrystalFollowsTheEulerAngles) {
  const double root2 = std::sqrt(2.0), root3 = std::sqrt(3.0);
  const struct {
    double phi1, Phi, phi2;
    Vector3 expected;
  } cases[] = {
      {0, 0, 0, {0, 0, 1}},
      {0, 45, 0, {0, 1 / root2, 1 / root2}},
      {-45, 54.7356103, 45, {1 / root3, 1 / root3, 1 / root3}},
      {123, 54.7356103, 45, {1 / root3, 1 / root3, 1 / root3}},  // phi1 turns the sample about its own Z
      {0, 90, 90, {1, 0, 0}},
  };
  for (const auto& c : cases) {
    const Vector3 h = SampleZInCrystal(c.phi1 * kDegree, c.Phi * kDegree, c.phi2 * kDegree);
    EXPECT_NEAR(h.x, c.expected.x, 1e-8) << c.phi1 << " " << c.Phi << " " << c.phi2;
    EXPECT_NEAR(h.y, c.expected.y, 1e-8) << c.phi1 << " " << c.Phi << " " << c.phi2;
    EXPECT_NEAR(h.z, c.expected.z, 1e-8) << c.phi1 << " " << c.Phi << " " << c.phi2;
  }
}

// The corners as places of the sector are pure red, green and blue, and each
// label names the direction at its corner. A direction a hair inside the
// sector by each corner has that corner's colour after its reduction.
TEST(PictureColourKey, CornersArePureRedGreenBlueAndLabelledByTheirDirections) {
  const Rgb pure[] = {kRed, kGreen, kBlue};
  for (const LaueGroup group : AllGroups()) {
    SCOPED_TRACE(Utf8(LaueGroupSymbol(group)));
    const KeySector sector = SectorOf(group);
    const auto corners = CornersOf(group);
    for (std::size_t k = 0; k < 3; ++k) {
      SCOPED_TRACE(Utf8(corners[k].label));
      EXPECT_EQ(ColourInSector(group, corners[k].at), pure[k]) << Text(ColourInSector(group, corners[k].at));
      const Vector3 at = DirectionOf(sector, corners[k].at), named = DirectionOfLabel(corners[k].label);
      EXPECT_NEAR(Dot(at, named) / (Length(at) * Length(named)), 1, 1e-12) << Text(at) << " " << Text(named);

      // Towards the sector's middle.
      SectorPoint inside = corners[k].at;
      inside.azimuth = std::clamp(inside.azimuth, 1e-7, sector.span - 1e-7);
      inside.polar = k == 0 ? 1e-7 : inside.polar - 1e-7;
      const Rgb near = ColourKeyOf(group, DirectionOf(sector, inside));
      EXPECT_LE(LevelDifference(near, pure[k]), 1) << Text(near);
    }
  }
}

// On an edge identified by a rotation, c3 can be the same direction as c2;
// it is then taken at c2's place.
TEST(PictureColourKey, TheBlueCornerItselfIsBlueUnlessItIsTheGreenOne) {
  const Rgb expected[] = {kGreen, kGreen, kBlue, kGreen, kBlue, kGreen, kGreen, kGreen, kBlue, kGreen, kBlue};
  for (const LaueGroup group : AllGroups()) {
    const auto corners = CornersOf(group);
    const KeySector sector = SectorOf(group);
    EXPECT_EQ(ColourKeyOf(group, DirectionOf(sector, corners[0].at)), kRed) << Utf8(LaueGroupSymbol(group));
    EXPECT_EQ(ColourKeyOf(group, DirectionOf(sector, corners[1].at)), kGreen) << Utf8(LaueGroupSymbol(group));
    EXPECT_EQ(ColourKeyOf(group, DirectionOf(sector, corners[2].at)), expected[LaueGroupIndex(group)])
        << Utf8(LaueGroupSymbol(group));
  }
}

// Each corner's label as the key's drawing shows it names a direction the
// key gives that corner's colour, or says which corner's family it is
// ("01-10 = 10-10"), that corner's colour being the one its direction gets.
TEST(PictureColourKey, EachDrawnCornerLabelNamesWhatItsCornerShows) {
  const Rgb pure[] = {kRed, kGreen, kBlue};
  for (const LaueGroup group : AllGroups()) {
    SCOPED_TRACE(Utf8(LaueGroupSymbol(group)));
    PictureImage image(kKeyCellWidth, kKeyCellHeight);
    std::vector<PictureLabel> labels;
    DrawColourKey(group, {u"caption"}, {0, 0, kKeyCellWidth, kKeyCellHeight}, image, labels);
    ASSERT_EQ(labels.size(), 4u);
    const std::u16string plain[] = {labels[1].text, labels[2].text};
    for (std::size_t k = 0; k < 3; ++k) {
      const std::u16string& text = labels[k + 1].text;
      SCOPED_TRACE(Utf8(text));
      const std::size_t same = text.find(u" = ");
      const Vector3 named = DirectionOfLabel(std::u16string_view(text).substr(0, same));
      Rgb expected = pure[k];
      if (same != std::u16string::npos) {
        const std::u16string other = text.substr(same + 3);
        const auto corner = std::find(std::begin(plain), std::end(plain), other);
        ASSERT_NE(corner, std::end(plain));
        expected = pure[corner - std::begin(plain)];
      }
      EXPECT_EQ(ColourKeyOf(group, named), expected) << Text(ColourKeyOf(group, named));
    }
  }
}

TEST(PictureColourKey, KnownColours) {
  const struct {
    LaueGroup group;
    Vector3 direction;
    Rgb expected;
  } cases[] = {
      {LaueGroup::kMBar3M, {0, 0, 1}, kRed},
      {LaueGroup::kMBar3M, {1, 0, 1}, kGreen},
      {LaueGroup::kMBar3M, {1, 1, 1}, kBlue},
      {LaueGroup::kMBar3M, {1, 0, 2}, {212, 255, 0}},
      {LaueGroup::kMBar3M, {1, 1, 2}, {189, 0, 255}},
      {LaueGroup::kMBar3M, {2, 1, 2}, {0, 212, 255}},
      {LaueGroup::kMBar3M, {-2, 0, -1}, {212, 255, 0}},  // an equivalent of [102]
      {LaueGroup::k6OverMmm, {0, 0, 1}, kRed},
      {LaueGroup::k6OverMmm, {0, 0, -1}, kRed},
      {LaueGroup::kMBar3, {1, 1, 1}, {0, 255, 255}},  // halfway along m-3's far edge
  };
  for (const auto& c : cases) {
    const Rgb colour = ColourKeyOf(c.group, c.direction);
    EXPECT_LE(LevelDifference(colour, c.expected), 2)
        << Utf8(LaueGroupSymbol(c.group)) << " " << Text(c.direction) << " " << Text(colour);
  }
}

// Every rotation of the group and the inversion leave a direction's colour
// as it is: random directions, and directions on the sectors' edges and
// corners (the lattice's short directions, the basal plane every 15
// degrees), where the tie-breaks decide.
TEST(PictureColourKey, EquivalentDirectionsShareTheirColour) {
  std::mt19937 random(20240611);
  std::vector<Vector3> directions;
  for (int i = 0; i < 200; ++i) directions.push_back(RandomDirection(random));
  for (int x = -1; x <= 1; ++x) {
    for (int y = -1; y <= 1; ++y) {
      for (int z = -1; z <= 1; ++z) {
        if (x != 0 || y != 0 || z != 0) directions.push_back({double(x), double(y), double(z)});
      }
    }
  }
  for (int degrees = 0; degrees < 360; degrees += 15) {
    directions.push_back({std::cos(degrees * kDegree), std::sin(degrees * kDegree), 0});
    directions.push_back({std::cos(degrees * kDegree), std::sin(degrees * kDegree), 1});
  }
  for (const LaueGroup group : AllGroups()) {
    SCOPED_TRACE(Utf8(LaueGroupSymbol(group)));
    const std::vector<Matrix3> rotations = ProperRotationsOf(group);
    for (const Vector3& h : directions) {
      const Rgb colour = ColourKeyOf(group, h);
      ASSERT_EQ(std::max({colour.red, colour.green, colour.blue}), 255) << Text(h) << " " << Text(colour);
      for (const Matrix3& rotation : rotations) {
        for (const double sign : {1.0, -1.0}) {
          const Vector3 image = sign * (rotation * h);
          const Rgb other = ColourKeyOf(group, image);
          ASSERT_LE(LevelDifference(colour, other), 1)
              << Text(h) << " " << Text(colour) << " against " << Text(image) << " " << Text(other);
        }
      }
    }
  }
}

TEST(PictureColourKey, ZeroOrNonFiniteDirectionsAreGrey) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN(), kInf = std::numeric_limits<double>::infinity();
  const Vector3 cases[] = {{0, 0, 0}, {kNaN, 0, 1}, {0, kInf, 1}, {0, 0, -kInf}, {kNaN, kNaN, kNaN}};
  for (const LaueGroup group : AllGroups()) {
    for (const Vector3& h : cases) EXPECT_EQ(ColourKeyOf(group, h), kNoKeyColour) << Text(h);
  }
  // Very long and very short directions have colours.
  EXPECT_EQ(ColourKeyOf(LaueGroup::kMBar3M, {0, 0, 1e300}), kRed);
  EXPECT_EQ(ColourKeyOf(LaueGroup::kMBar3M, {1e300, 0, 1e300}), kGreen);
  EXPECT_EQ(ColourKeyOf(LaueGroup::kMBar3M, {1e-200, 0, 1e-200}), kGreen);
  EXPECT_EQ(ColourKeyOf(LaueGroup::kMBar3M, {1e-320, 1e-320, 1e-320}), kBlue);
}

}  // namespace
