#include "ui/logo_picture.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

struct Grain {
  double x, y;
  std::uint32_t rgb;
};

// A fixed sequence, so the logo is the same at every start.
class Sequence {
 public:
  double Next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(state_ >> 11) / 9007199254740992.0;
  }

 private:
  std::uint64_t state_ = 0x5EEDu;
};

// Colours like an inverse pole figure key: mixtures of red, green and blue.
std::uint32_t OrientationColour(Sequence& random) {
  const double r = random.Next(), g = random.Next() * (1 - r), b = 1 - r - g;
  const double top = std::max({r, g, b});
  const auto channel = [top](double c) { return static_cast<std::uint32_t>(std::lround(60 + 195 * c / top)); };
  return channel(r) << 16 | channel(g) << 8 | channel(b);
}

// Distance from the point to the edge of a rounded rectangle, positive inside.
double InsideDistance(double x, double y, double radius) {
  const double dx = std::max(radius - x, x - (kLogoWidth - 1 - radius));
  const double dy = std::max(radius - y, y - (kLogoHeight - 1 - radius));
  if (dx > 0 && dy > 0) return radius - std::hypot(dx, dy);
  return radius - std::max({dx, dy, 0.0});
}

}  // namespace

std::vector<std::uint32_t> MakeLogoPixels() {
  Sequence random;
  std::array<Grain, 46> grains{};
  for (Grain& grain : grains) {
    grain.x = random.Next() * kLogoWidth;
    grain.y = random.Next() * kLogoHeight;
    grain.rgb = OrientationColour(random);
  }

  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kLogoWidth) * kLogoHeight);
  for (int y = 0; y < kLogoHeight; ++y) {
    for (int x = 0; x < kLogoWidth; ++x) {
      double nearest = 1e9, second = 1e9;
      std::uint32_t rgb = 0;
      for (const Grain& grain : grains) {
        const double d = std::hypot(grain.x - x, (grain.y - y) * 1.3);  // grains a little elongated
        if (d < nearest) {
          second = nearest;
          nearest = d;
          rgb = grain.rgb;
        } else if (d < second) {
          second = d;
        }
      }
      if (second - nearest < 1.6) rgb = 0x303030;  // grain boundary
      const double edge = std::clamp(InsideDistance(x, y, 14.0) / 8.0, 0.0, 1.0);
      const auto alpha = static_cast<std::uint32_t>(std::lround(255 * edge));
      pixels[static_cast<std::size_t>(y) * kLogoWidth + x] = alpha << 24 | rgb;
    }
  }
  return pixels;
}
