#include "picture/key_drawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "picture/key_sector.h"
#include "picture/label_width.h"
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

void DrawColourKey(LaueGroup group, const std::vector<std::u16string>& captionLines, const PictureRect& cell,
                   PictureImage& image, std::vector<PictureLabel>& labels) {
  for (std::size_t line = 0; line < captionLines.size(); ++line) {
    labels.push_back({cell.x, cell.y + static_cast<std::int32_t>(line) * kLineHeight, cell.width, LabelAlignment::kLeft,
                      kText, captionLines[line]});
  }
  // Under the caption, the line of the labels above the drawing.
  const std::int32_t drawingTop =
      cell.y + (std::max(static_cast<std::int32_t>(captionLines.size()), std::int32_t{1}) + 1) * kLineHeight;

  const KeySector sector = SectorOf(group);
  const Box box = ExtentOf(sector);
  const double scale = std::min(kKeyDrawingSide / (box.right - box.left), kKeyDrawingSide / (box.top - box.bottom));
  // The drawing centred in its square.
  const double drawnWidth = (box.right - box.left) * scale, drawnHeight = (box.top - box.bottom) * scale;
  const double left = cell.x + kKeyLabelRoom + (kKeyDrawingSide - drawnWidth) / 2;
  const double top = drawingTop + (kKeyDrawingSide - drawnHeight) / 2;
  const auto toX = [&](double x) { return left + (x - box.left) * scale; };
  const auto toY = [&](double y) { return top + (box.top - y) * scale; };

  const PictureRect area{cell.x + kKeyLabelRoom, drawingTop, kKeyDrawingSide, kKeyDrawingSide};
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
  // corners in its lower half, above the others. The longest labels are
  // placed first; a label that would run into one placed before it moves
  // along its line beside that one while it still starts or ends at its
  // corner, else to the corner's other side.
  const double middleY = count > 0 ? sumY / count : top + drawnHeight / 2;
  struct Span {
    std::int32_t left, right, y;
  };
  const std::array<KeyCorner, 3> corners = CornersOf(group);
  std::array<std::u16string, 3> texts;
  std::array<Span, 3> spans{};
  std::array<std::size_t, 3> order{0, 1, 2};
  for (std::size_t k = 0; k < 3; ++k) texts[k] = CornerLabelText(corners[k]);
  // (Not stable_sort, which may allocate a buffer: the longest first, then
  // in the corners' order.)
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const std::int32_t widthA = LabelWidthBound(texts[a]), widthB = LabelWidthBound(texts[b]);
    return widthA != widthB ? widthA > widthB : a < b;
  });
  std::vector<Span> placed;
  const auto collision = [&](const Span& span) -> const Span* {
    for (const Span& other : placed) {
      if (span.left < other.right && other.left < span.right && std::abs(span.y - other.y) < kFontHeight) return &other;
    }
    return nullptr;
  };
  for (const std::size_t k : order) {
    const Projected p = Project(corners[k].at);
    const double x = toX(p.x), y = toY(p.y);
    const std::int32_t width = std::min(LabelWidthBound(texts[k]), cell.width);
    const auto corner = static_cast<std::int32_t>(std::lround(x));
    const std::int32_t start = std::clamp(corner - width / 2, cell.x, cell.right() - width);
    const auto below = static_cast<std::int32_t>(std::lround(y + kLabelOffset));
    const auto above = static_cast<std::int32_t>(std::lround(y - kLabelOffset - kFontHeight));
    Span chosen{start, start + width, y >= middleY - 0.5 ? below : above};
    if (const Span* other = collision(chosen)) {
      const Span right{other->right + 1, other->right + 1 + width, chosen.y};
      const Span leftOf{other->left - 1 - width, other->left - 1, chosen.y};
      if (right.right <= cell.right() && right.left <= corner + 1 && !collision(right)) {
        chosen = right;
      } else if (leftOf.left >= cell.x && leftOf.right >= corner - 1 && !collision(leftOf)) {
        chosen = leftOf;
      } else {
        chosen = {start, start + width, chosen.y == below ? above : below};
      }
    }
    placed.push_back(chosen);
    spans[k] = chosen;
  }
  for (std::size_t k = 0; k < 3; ++k) {
    const Span& span = spans[k];
    labels.push_back({span.left + (span.right - span.left) / 2, span.y, span.right - span.left, LabelAlignment::kCentre,
                      kText, std::move(texts[k])});
  }
}
