// The eleven Laue groups a phase's first code (Code1 of its record) names,
// and their proper rotations in the crystal frame the picture reads
// orientations in.
//
// The crystal frame: Cartesian and right-handed, z along c in every system.
//   - cubic, tetragonal, orthorhombic: x, y, z along a, b, c;
//   - hexagonal and trigonal: x along a* (the reciprocal a axis, the
//     direction [10-10]), z along c, y = z × x (along a2 = b). Then
//     a1 = [2-1-10] lies 30 degrees clockwise of x (seen from +z), a2 =
//     [-12-10] at 90 degrees and a3 = [-1-120] at 210 degrees. -3m is taken
//     in its -3m1 setting: its 2-fold axes lie along a1, a2 and a3, its
//     mirror planes (perpendicular to them) hold the <10-10> directions;
//   - monoclinic: b is the unique axis (the 2-fold axis and the mirror's
//     normal): y along b, z along c, x = y × z (along a*, the normal of the
//     (100) planes, which is the a axis only when beta is 90 degrees);
//   - triclinic: z along c, x along a*, y = z × x.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "picture/vector3.h"

// Code1's values, in their order.
enum class LaueGroup : std::int8_t {
  kBar1 = 1,  // -1
  k2OverM,    // 2/m
  kMmm,       // mmm
  k4OverM,    // 4/m
  k4OverMmm,  // 4/mmm
  kBar3,      // -3
  kBar3M,     // -3m
  k6OverM,    // 6/m
  k6OverMmm,  // 6/mmm
  kMBar3,     // m-3
  kMBar3M,    // m-3m
};

inline constexpr int kLaueGroupCount = 11;

// The group a phase's Code1 names; none for any other value.
std::optional<LaueGroup> LaueGroupOfCode(std::int32_t code);

// 0 for -1 up to 10 for m-3m: an index for a table of the eleven groups.
inline std::size_t LaueGroupIndex(LaueGroup group) { return static_cast<std::size_t>(group) - 1; }

// "m-3m", "6/mmm", ...: as the picture's key names the group.
std::u16string_view LaueGroupSymbol(LaueGroup group);

bool IsCubic(LaueGroup group);

// The group's proper rotations in the crystal frame above (1 for -1 up to
// 24 for m-3m), the identity first. With the inversion they make the whole
// Laue group: every direction h is equivalent to R h and to -R h.
std::vector<Matrix3> ProperRotationsOf(LaueGroup group);
