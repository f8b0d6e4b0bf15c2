#include "picture/fast_colour_key.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "picture/fast_rounding.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kSineSteps = 4096;
constexpr int kDistanceSteps = 32;
constexpr int kRaySteps = 32;

// Beyond this, an angle is brought into [0, 2 pi) through its sine and
// cosine, which reduce it exactly as the key's own h does; below it, by a
// subtraction that loses at most about 1e-10 radians.
constexpr double kLargeAngle = 1e6;

// `angle` (finite) in [0, 2 pi), the rare way.
double ReducedAngleSlowly(double angle) {
  if (std::fabs(angle) > kLargeAngle) angle = std::atan2(std::sin(angle), std::cos(angle));
  angle -= 2 * kPi * std::floor(angle / (2 * kPi));
  return angle >= 0 && angle < 2 * kPi ? angle : 0;
}

// m-3: two largest magnitudes of h nearer than this are taken again from
// the exact sines (the table's are off by up to 3e-7).
constexpr double kNearTie = 1e-5;

// m-3's place of the magnitudes (a, b, c) of h: the cyclic turn of them
// whose z is the largest; where two tie (within the exact key's tolerance:
// the far edge, which the turns join), the one of the smaller azimuth
// atan2(y, x), as the exact key takes it.
void CubicPairPlace(double a, double b, double c, double& x, double& y, double& z) {
  const double turns[3][3] = {{a, b, c}, {b, c, a}, {c, a, b}};
  const double largest = std::max({a, b, c});
  const double* best = nullptr;
  for (const double* turn : turns) {
    if (turn[2] < largest - kEdgeTolerance) continue;
    // y / x smaller, without dividing (x, y >= 0).
    if (best == nullptr || turn[1] * best[0] < best[1] * turn[0]) best = turn;
  }
  x = best[0], y = best[1], z = best[2];
}

// `angle` (finite) in [0, 2 pi).
inline double ReducedAngle(double angle) { return angle >= 0 && angle < 2 * kPi ? angle : ReducedAngleSlowly(angle); }

}  // namespace

FastColourKey::FastColourKey(LaueGroup group) : group_(group), sector_(SectorOf(group)), cubic_(IsCubic(group)) {
  if (!cubic_) {
    switch (group) {
      case LaueGroup::kBar1:
      case LaueGroup::kBar3:
        equator_ = EquatorRule::kHalfSpanShift;
        break;
      case LaueGroup::k2OverM:
      case LaueGroup::kBar3M:
        equator_ = EquatorRule::kReflect;
        break;
      default:
        break;
    }
    mirrored_ = group == LaueGroup::k2OverM || group == LaueGroup::kMmm || group == LaueGroup::k4OverMmm ||
                group == LaueGroup::kBar3M || group == LaueGroup::k6OverMmm;
    period_ = mirrored_ ? 2 * sector_.span : sector_.span;
    inversePeriod_ = 1 / period_;
    inverseBlue_ = 1 / BlueAzimuth(sector_);
    return;
  }
  sineCosine_.resize(2 * (kSineSteps + 1));
  for (std::size_t i = 0; i <= kSineSteps; ++i) {
    const double angle = 2 * kPi * static_cast<double>(i) / kSineSteps;
    sineCosine_[2 * i] = static_cast<float>(std::sin(angle));
    sineCosine_[2 * i + 1] = static_cast<float>(std::cos(angle));
  }
  rayCount_ = group == LaueGroup::kMBar3 ? 2 * kRaySteps : kRaySteps;
  chart_.resize(3 * (kDistanceSteps + 1) * static_cast<std::size_t>(rayCount_ + 1));
  float* node = chart_.data();
  for (int j = 0; j <= rayCount_; ++j) {
    const double w = static_cast<double>(j) / kRaySteps;
    for (int i = 0; i <= kDistanceSteps; ++i) {
      const double distance = static_cast<double>(i) / kDistanceSteps;
      const double u = distance * (w <= 1 ? 1 : 2 - w), v = distance * (w <= 1 ? w : 1);
      const SectorPoint place{std::atan(std::hypot(u, v)), std::atan2(v, u)};
      const KeyChannels channels = ChannelsInSector(sector_, place);
      *node++ = 1 - channels.red;
      *node++ = channels.green;
      *node++ = channels.blue;
    }
  }
}

KeyChannels FastColourKey::PolarChannels(double Phi, double phi2) const {
  // h = (sin phi2 sin Phi, cos phi2 sin Phi, cos Phi): polar angle Phi,
  // azimuth 90 degrees - phi2 from x, for Phi in [0, pi].
  double polar = Phi;
  if (std::fabs(phi2) > kLargeAngle) phi2 = ReducedAngle(phi2);
  double azimuth = kPi / 2 - phi2;
  if (!(polar >= 0 && polar <= kPi)) {
    polar = ReducedAngle(polar);
    if (polar > kPi) {  // sin Phi < 0: h lies on the other side of z
      polar = 2 * kPi - polar;
      azimuth += kPi;
    }
  }
  if (polar > kPi / 2) {  // the inversion
    polar = kPi - polar;
    azimuth += kPi;
  }
  double phi = azimuth - sector_.startAzimuth;
  // |phi| / period < 1e7: the periods fit an int.
  phi -= period_ * FloorOf(phi * inversePeriod_);
  if (!(phi >= 0 && phi < period_)) phi = 0;
  // Without mirrors through z, the sector's two sides are one edge, which a
  // turn about z joins (4/m, -3, 6/m): as in the exact key, a direction on it
  // takes the smaller azimuth, 0, within the exact key's tolerance.
  if (!mirrored_ && phi > period_ - kEdgeTolerance) phi = 0;
  if (mirrored_ && phi > sector_.span) phi = period_ - phi;
  if (polar >= kPi / 2 - kEdgeTolerance) {  // on the equator, where it is an edge identified by a rotation
    if (equator_ == EquatorRule::kHalfSpanShift && phi >= sector_.span / 2 - kEdgeTolerance) {
      phi = std::max(phi - sector_.span / 2, 0.0);
    } else if (equator_ == EquatorRule::kReflect) {
      phi = std::min(phi, sector_.span - phi);
    }
  }
  const double red = 1 - polar * (2 / kPi);
  double t = phi * inverseBlue_;
  if (sector_.foldsBack && t > 1) t = 2 - t;
  t = std::clamp(t, 0.0, 1.0);
  return {static_cast<float>(red), static_cast<float>((1 - red) * (1 - t)), static_cast<float>((1 - red) * t)};
}

void FastColourKey::SineCosine(double angle, float& sine, float& cosine) const {
  const double at = angle * (kSineSteps / (2 * kPi));
  const int i = std::min(WholeOf(at), kSineSteps - 1);
  // The fraction in double, from the angle's full precision: the table's
  // own error (3e-7) stays the larger.
  const auto fraction = static_cast<float>(at - i);
  const float* node = &sineCosine_[2 * static_cast<std::size_t>(i)];
  sine = node[0] + fraction * (node[2] - node[0]);
  cosine = node[1] + fraction * (node[3] - node[1]);
}

KeyChannels FastColourKey::ChartChannels(float distance, float ray) const {
  // Whatever the arithmetic before made of them, a place of the chart: no
  // value (not a number either) reads outside the table.
  if (!(distance >= 0)) distance = 0;
  if (!(ray >= 0)) ray = 0;
  const float atDistance = std::min(distance, 1.0f) * kDistanceSteps, atRay = std::min(ray, 2.0f) * kRaySteps;
  const int i = std::min(WholeOf(atDistance), kDistanceSteps - 1);
  const int j = std::min(WholeOf(atRay), rayCount_ - 1);
  const float fi = atDistance - static_cast<float>(i), fj = std::min(atRay - static_cast<float>(j), 1.0f);
  constexpr std::size_t kRow = 3 * (kDistanceSteps + 1);
  const float* p00 = &chart_[kRow * static_cast<std::size_t>(j) + 3 * static_cast<std::size_t>(i)];
  const float* p01 = p00 + kRow;
  const auto at = [&](int k) {
    const float nearRay = p00[k] + fi * (p00[k + 3] - p00[k]);
    const float farRay = p01[k] + fi * (p01[k + 3] - p01[k]);
    return nearRay + fj * (farRay - nearRay);
  };
  return {1 - at(0), at(1), at(2)};
}

KeyChannels FastColourKey::CubicChannels(double Phi, double phi2) const {
  // In float from the table's sines on: their error (3e-7) is above
  // float's rounding, and the chart is of floats.
  float sinPhi, cosPhi, sinPhi2, cosPhi2;
  SineCosine(ReducedAngle(Phi), sinPhi, cosPhi);
  SineCosine(ReducedAngle(phi2), sinPhi2, cosPhi2);
  const float a = std::fabs(sinPhi2 * sinPhi), b = std::fabs(cosPhi2 * sinPhi), c = std::fabs(cosPhi);
  float x, y, z;
  if (group_ == LaueGroup::kMBar3M) {
    // The mirrors take h to |x|, |y|, |z|; the permutations sort them.
    z = std::max(a, std::max(b, c));
    y = std::min(a, std::min(b, c));
    x = a + b + c - z - y;
  } else {
    // m-3: the three-fold turns bring the largest magnitude onto z, keeping
    // the cyclic order. The far edge, where two magnitudes tie, is one edge
    // joined by those turns: a direction on it takes the smaller azimuth, as
    // in the exact key. The table's sines may break or make a tie by 3e-7,
    // so a near tie is decided by the exact sines with the exact key's
    // tolerance.
    double da = a, db = b, dc = c;
    const double largest = std::max({da, db, dc}), middle = da + db + dc - largest - std::min({da, db, dc});
    if (largest - middle < kNearTie) {
      const double across = std::sin(Phi);
      da = std::fabs(std::sin(phi2) * across), db = std::fabs(std::cos(phi2) * across), dc = std::fabs(std::cos(Phi));
    }
    double dx, dy, dz;
    CubicPairPlace(da, db, dc, dx, dy, dz);
    x = static_cast<float>(dx), y = static_cast<float>(dy), z = static_cast<float>(dz);
  }
  // The chart's coordinates: how far out (the larger of x / z and y / z,
  // 1 on the far edge), and which ray from c1 (y / x from 0 to 1 below the
  // diagonal x = y, then 2 - x / y from 1 to 2 above it: m-3 only).
  // One division for both: with larger = max(x, y), 1 / (z larger) gives
  // larger / z and smaller / larger.
  const float larger = std::max(x, y);
  // c1 itself, or so near it (also where larger / z would underflow or z *
  // larger would; z is 1 / sqrt(3) or more) that the colour is c1's.
  if (!(larger > 1e-15f)) return {1, 0, 0};
  const float inverse = 1 / (z * larger);
  const float distance = larger * larger * inverse;
  const float ray = x >= y ? y * z * inverse : 2 - x * z * inverse;
  return ChartChannels(distance, ray);
}
