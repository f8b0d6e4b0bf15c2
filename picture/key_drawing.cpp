#include "picture/key_drawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "picture/key_sector.h"
#include "picture/orientation_colour.h"
#include "picture/picture_layout.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr Rgb kOutline{80, 80, 80};
constexpr Rgb kText{0, 0, 0};
// Between a corner and its label.
constexpr std::int32_t kLabelOffset = 3;

struct Projected {
  double x = 0;
  double y = 0;
};

Projected Project(const SectorPoint& point) {
  const double radius = std::tan(point.polar / 2);
  return {radius * std::cos(point.azimuth), radius * std::sin(point.azimuth)};
}

// The place of the projected point (x, y), if it lies in the sector.
bool InSector(const KeySector& sector, double x, double y, SectorPoint& place) {
  const double radius = std::hypot(x, y);
  place.polar = 2 * std::atan(radius);
  if (place.polar > kPi / 2) return false;
  double azimuth = radius > 0 ? std::atan2(y, x) : 0;
  if (sector.span >= 2 * kPi && azimuth < 0) azimuth += 2 * kPi;
  if (azimuth < 0 || azimuth > sector.span) return false;
  place.azimuth = azimuth;
  return place.polar <= FarEdgePolar(sector, azimuth);
}

struct Box {
  double left = 0, right = 0, bottom = 0, top = 0;
};

// The projected sector's extent: c1, and the far edge all along (the
// sector's straight sides run from c1 to the far edge's ends).
Box ExtentOf(const KeySector& sector) {
  Box box;
  constexpr int kSamples = 256;
  for (int i = 0; i <= kSamples; ++i) {
    const double azimuth = sector.span * i / kSamples;
    const Projected p = Project({FarEdgePolar(sector, azimuth), azimuth});
    box.left = std::min(box.left, p.x);
    box.right = std::max(box.right, p.x);
    box.bottom = std::min(box.bottom, p.y);
    box.top = std::max(box.top, p.y);
  }
  return box;
}

}  // namespace

void DrawColourKey(LaueGroup group, const std::u16string& caption, const PictureRect& cell, PictureImage& image,
                   std::vector<PictureLabel>& labels) {
  labels.push_back({cell.x, cell.y, cell.width, LabelAlignment::kLeft, kText, caption});

  const KeySector sector = SectorOf(group);
  const Box box = ExtentOf(sector);
  const double scale = std::min(kKeyDrawingSide / (box.right - box.left), kKeyDrawingSide / (box.top - box.bottom));
  // The drawing centred in its square.
  const double drawnWidth = (box.right - box.left) * scale, drawnHeight = (box.top - box.bottom) * scale;
  const double left = cell.x + kKeyLabelRoom + (kKeyDrawingSide - drawnWidth) / 2;
  const double top = cell.y + 2 * kLineHeight + (kKeyDrawingSide - drawnHeight) / 2;
  const auto toX = [&](double x) { return left + (x - box.left) * scale; };
  const auto toY = [&](double y) { return top + (box.top - y) * scale; };

  const PictureRect area{cell.x + kKeyLabelRoom, cell.y + 2 * kLineHeight, kKeyDrawingSide, kKeyDrawingSide};
  std::array<std::array<bool, kKeyDrawingSide + 2>, kKeyDrawingSide + 2> inside{};
  double sumY = 0, count = 0;
  for (std::int32_t row = 0; row < kKeyDrawingSide; ++row) {
    for (std::int32_t column = 0; column < kKeyDrawingSide; ++column) {
      const double x = box.left + (area.x + column + 0.5 - left) / scale;
      const double y = box.top - (area.y + row + 0.5 - top) / scale;
      SectorPoint place;
      if (!InSector(sector, x, y, place)) continue;
      inside[static_cast<std::size_t>(row) + 1][static_cast<std::size_t>(column) + 1] = true;
      image.Set(area.x + column, area.y + row, ColourInSector(group, place));
      sumY += area.y + row + 0.5;
      ++count;
    }
  }
  for (std::size_t row = 1; row <= kKeyDrawingSide; ++row) {
    for (std::size_t column = 1; column <= kKeyDrawingSide; ++column) {
      if (inside[row][column] &&
          !(inside[row - 1][column] && inside[row + 1][column] && inside[row][column - 1] && inside[row][column + 1])) {
        image.Set(area.x + static_cast<std::int32_t>(column) - 1, area.y + static_cast<std::int32_t>(row) - 1,
                  kOutline);
      }
    }
  }

  // Each corner's label beside it, away from the sector's middle: below the
  // corners in its lower half, above the others.
  const double middleY = count > 0 ? sumY / count : top + drawnHeight / 2;
  constexpr std::int32_t kLabelWidth = 2 * kKeyLabelRoom;
  for (const KeyCorner& corner : CornersOf(group)) {
    const Projected p = Project(corner.at);
    const double x = toX(p.x), y = toY(p.y);
    const auto labelY =
        static_cast<std::int32_t>(std::lround(y >= middleY - 0.5 ? y + kLabelOffset : y - kLabelOffset - kFontHeight));
    const std::int32_t labelX =
        std::clamp(static_cast<std::int32_t>(std::lround(x)), cell.x + kLabelWidth / 2, cell.right() - kLabelWidth / 2);
    labels.push_back({labelX, labelY, kLabelWidth, LabelAlignment::kCentre, kText, std::u16string(corner.label)});
  }
}
