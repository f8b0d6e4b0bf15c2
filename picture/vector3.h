// Directions of the crystal frame and the rotations between them, in plain
// doubles: what the colour key and its tests share.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>

struct Vector3 {
  double x = 0;
  double y = 0;
  double z = 0;
};

// Rows of a 3 x 3 matrix: m[row][column].
using Matrix3 = std::array<std::array<double, 3>, 3>;

inline Vector3 operator*(double factor, const Vector3& v) { return {factor * v.x, factor * v.y, factor * v.z}; }

inline Vector3 operator*(const Matrix3& m, const Vector3& v) {
  return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
          m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

inline Matrix3 operator*(const Matrix3& a, const Matrix3& b) {
  Matrix3 product{};
  for (std::size_t row = 0; row < 3; ++row) {
    for (std::size_t column = 0; column < 3; ++column) {
      for (std::size_t k = 0; k < 3; ++k) product[row][column] += a[row][k] * b[k][column];
    }
  }
  return product;
}

inline double Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

inline double Length(const Vector3& v) { return std::sqrt(Dot(v, v)); }
