// Any values a project's points can hold through a map's picture, point by
// point as the converter hands them over: any doubles for the Euler angles
// (subnormal, huge, infinite, not a number), any phase number, band contrast
// and Laue code. Every point's orientation colour must be a level from 0 to
// 255 and no read may leave a table (the sanitizers catch those); the
// picture is then finished as the converter finishes it.
//
// Input: one byte of the map's width, one of its height (both small, and
// now and then wider than a panel so that points fall into blocks), one byte
// of the number of phases (0 to 3), an int32 Laue code per phase, then per
// point: an int32 phase, three doubles and an int32 band contrast; missing
// bytes count as zero.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "picture/map_picture.h"

namespace {

class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool AtEnd() const { return at_ >= size_; }
  template <typename T>
  T Next() {
    unsigned char bytes[sizeof(T)] = {};
    const std::size_t count = at_ < size_ ? std::min(sizeof(T), size_ - at_) : 0;
    if (count > 0) std::memcpy(bytes, data_ + at_, count);
    at_ += sizeof(T);
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// A level from 0 to 255 before rounding (the square roots may pass 255 by a
// rounding).
bool IsLevel(float value) { return value >= 0 && value < 255.5f; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader input(data, size);
  const auto across = input.Next<std::uint8_t>(), down = input.Next<std::uint8_t>();
  MapDescription map;
  // Above 127 the map is wider than a panel: its points fall into blocks of 2.
  map.xCells = across < 128 ? across : 2 * 1024 + across;
  map.yCells = down % 64;
  map.xStep = map.yStep = 0.5;
  map.projectName = u"fuzz.cpr";
  const int phaseCount = input.Next<std::uint8_t>() % 4;
  for (int i = 0; i < phaseCount; ++i) map.phases.push_back({u"Phase", input.Next<std::int32_t>()});
  MapPicture picture(map);
  while (!input.AtEnd()) {
    const auto phase = input.Next<std::int32_t>();
    const auto phi1 = input.Next<double>(), Phi = input.Next<double>(), phi2 = input.Next<double>();
    const auto bandContrast = input.Next<std::int32_t>();
    const KeyLevels levels = picture.OrientationLevels(phase, phi1, Phi, phi2);
    if (!IsLevel(levels.red) || !IsLevel(levels.green) || !IsLevel(levels.blue)) {
      std::fprintf(stderr, "Phi %g phi2 %g: levels %g %g %g\n", Phi, phi2, double(levels.red), double(levels.green),
                   double(levels.blue));
      std::abort();
    }
    picture.Add(phase, phi1, Phi, phi2, bandContrast, levels);
  }
  const MapPictureResult result = picture.Finish();
  if (result.image.width() <= 0 || result.image.height() <= 0) std::abort();
  return 0;
}
