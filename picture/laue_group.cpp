#include "picture/laue_group.h"

#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// The rotation by `angle` about z.
Matrix3 AboutZ(double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  return {{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
}

// The half turn about the axis in the xy plane at `azimuth` from x.
Matrix3 HalfTurnInPlane(double azimuth) {
  const double c = std::cos(2 * azimuth), s = std::sin(2 * azimuth);
  return {{{c, s, 0}, {s, -c, 0}, {0, 0, -1}}};
}

// n turns about z, then the half turns about the in-plane axes at
// `firstAxis` + k × `axisStep` (none when axisCount is 0).
std::vector<Matrix3> Dihedral(int n, int axisCount, double firstAxis, double axisStep) {
  std::vector<Matrix3> rotations;
  for (int k = 0; k < n; ++k) rotations.push_back(AboutZ(2 * kPi * k / n));
  for (int k = 0; k < axisCount; ++k) rotations.push_back(HalfTurnInPlane(firstAxis + k * axisStep));
  return rotations;
}

// The cube's rotations: the signed permutation matrices of determinant +1,
// of every permutation (24) or of the cyclic ones only (12, the group of
// m-3). The identity comes first.
std::vector<Matrix3> CubicRotations(bool cyclicOnly) {
  constexpr std::size_t kPermutations[6][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}, {0, 2, 1}, {2, 1, 0}, {1, 0, 2}};
  std::vector<Matrix3> rotations;
  for (int p = 0; p < (cyclicOnly ? 3 : 6); ++p) {
    const bool odd = p >= 3;
    for (int signs = 0; signs < 8; ++signs) {
      const int negatives = (signs & 1) + ((signs >> 1) & 1) + ((signs >> 2) & 1);
      if ((negatives % 2 == 1) != odd) continue;  // determinant -1
      Matrix3 m{};
      for (std::size_t row = 0; row < 3; ++row) m[row][kPermutations[p][row]] = (signs >> row) & 1 ? -1 : 1;
      rotations.push_back(m);
    }
  }
  return rotations;
}

}  // namespace

std::optional<LaueGroup> LaueGroupOfCode(std::int32_t code) {
  if (code < 1 || code > kLaueGroupCount) return std::nullopt;
  return static_cast<LaueGroup>(code);
}

std::u16string_view LaueGroupSymbol(LaueGroup group) {
  switch (group) {
    case LaueGroup::kBar1:
      return u"-1";
    case LaueGroup::k2OverM:
      return u"2/m";
    case LaueGroup::kMmm:
      return u"mmm";
    case LaueGroup::k4OverM:
      return u"4/m";
    case LaueGroup::k4OverMmm:
      return u"4/mmm";
    case LaueGroup::kBar3:
      return u"-3";
    case LaueGroup::kBar3M:
      return u"-3m";
    case LaueGroup::k6OverM:
      return u"6/m";
    case LaueGroup::k6OverMmm:
      return u"6/mmm";
    case LaueGroup::kMBar3:
      return u"m-3";
    case LaueGroup::kMBar3M:
      return u"m-3m";
  }
  return u"?";
}

bool IsCubic(LaueGroup group) { return group == LaueGroup::kMBar3 || group == LaueGroup::kMBar3M; }

std::vector<Matrix3> ProperRotationsOf(LaueGroup group) {
  switch (group) {
    case LaueGroup::kBar1:
      return Dihedral(1, 0, 0, 0);
    case LaueGroup::k2OverM:
      return Dihedral(1, 1, kPi / 2, 0);  // the half turn about b = y
    case LaueGroup::kMmm:
      return Dihedral(2, 2, 0, kPi / 2);  // about z, x, y
    case LaueGroup::k4OverM:
      return Dihedral(4, 0, 0, 0);
    case LaueGroup::k4OverMmm:
      return Dihedral(4, 4, 0, kPi / 4);  // <100> and <110>
    case LaueGroup::kBar3:
      return Dihedral(3, 0, 0, 0);
    case LaueGroup::kBar3M:
      return Dihedral(3, 3, kPi / 6, kPi / 3);  // the a axes: a3 (30 + 180), a2 (90), a1 (150 - 180 degrees)
    case LaueGroup::k6OverM:
      return Dihedral(6, 0, 0, 0);
    case LaueGroup::k6OverMmm:
      return Dihedral(6, 6, 0, kPi / 6);  // <10-10> and <2-1-10>
    case LaueGroup::kMBar3:
      return CubicRotations(true);
    case LaueGroup::kMBar3M:
      return CubicRotations(false);
  }
  return {};
}
