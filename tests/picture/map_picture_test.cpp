// The map's picture as a whole: a large map reduced by blocks, a small one
// enlarged, three grains of known orientations, phases and angles that no
// key covers, a map without points, and the memory it takes while the points
// come.
#include "picture/map_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "picture/label_width.h"
#include "picture/panel_geometry.h"
#include "picture/phase_palette.h"
#include "picture/picture_layout.h"
#include "tests/support/utf8_text.h"

// Every allocation of this test program is counted, so that a test can see
// what adding points allocates.
namespace {
std::atomic<std::uint64_t> allocations{0};
std::atomic<std::uint64_t> allocatedBytes{0};
}  // namespace

void* operator new(std::size_t size) {
  ++allocations;
  allocatedBytes += size;
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
// GCC takes free() in a replaced operator delete for a mismatch with the
// operator new it sees inlined elsewhere; the two here are a pair.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
#pragma GCC diagnostic pop

namespace {

constexpr double kDegree = std::numbers::pi / 180;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::string Text(Rgb c) {
  std::ostringstream text;
  text << '(' << int(c.red) << ", " << int(c.green) << ", " << int(c.blue) << ')';
  return text.str();
}

int LevelDifference(Rgb a, Rgb b) {
  return std::max({std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue)});
}

Rgb Grey(int level) { return {std::uint8_t(level), std::uint8_t(level), std::uint8_t(level)}; }

// A finished picture and where its panels are.
struct Finished {
  MapPictureResult result;
  PictureLayout layout;

  Rgb Pixel(std::size_t panel, std::int32_t x, std::int32_t y) const {
    return result.image.At(layout.panels[panel].x + x, layout.panels[panel].y + y);
  }
  bool HasLabel(std::u16string_view text) const {
    return std::any_of(result.labels.begin(), result.labels.end(),
                       [&](const PictureLabel& label) { return label.text == text; });
  }
  const PictureLabel* LabelStartingWith(std::u16string_view start) const {
    for (const PictureLabel& label : result.labels) {
      if (std::u16string_view(label.text).substr(0, start.size()) == start) return &label;
    }
    return nullptr;
  }
};

Finished Finish(MapPicture& picture, const MapDescription& map) {
  Finished finished{picture.Finish(), {}};
  finished.layout = finished.result.layout;
  const PanelGeometry geometry = PanelGeometryOf(map.xCells, map.yCells);
  EXPECT_EQ(finished.layout.panels[0].width, geometry.width);
  // The rows deflated while the points came are the panels' rows as they
  // ended, and no label is drawn over them.
  for (const DeflatedRows& piece : finished.result.deflatedRows) {
    EXPECT_GE(piece.first, finished.layout.panels[0].y);
    EXPECT_LE(piece.end, finished.layout.panels[0].bottom());
    EXPECT_EQ(piece.bytes, DeflateRows(finished.result.image, piece.first, piece.end).bytes) << piece.first;
    for (const PictureLabel& label : finished.result.labels) {
      EXPECT_FALSE(label.y < piece.end && label.y + LabelBoxHeight(finished.result.fontHeight) > piece.first);
    }
  }
  return finished;
}

MapDescription Map(std::int32_t xCells, std::int32_t yCells, std::vector<PicturePhase> phases) {
  return {xCells, yCells, 0.5, 0.5, u"sample 1.cpr", std::move(phases)};
}

// Three cubic grains side by side, red, green and blue in the key, above a
// row of unindexed points.
TEST(MapPicture, GrainsOfKnownOrientationsShowTheirColours) {
  const MapDescription map = Map(6, 4, {{u"Iron bcc", 11}});
  MapPicture picture(map);
  const struct {
    double phi1, Phi, phi2;
    int bandContrast;
    Rgb orientation;
  } grains[] = {
      {0, 0, 0, 200, {255, 0, 0}},
      {0, 45, 0, 150, {0, 255, 0}},
      {-45, 54.7356103, 45, 100, {0, 0, 255}},
  };
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 6; ++column) {
      const auto& grain = grains[column / 2];
      if (row == 3) {
        picture.Add(0, 0, 0, 0, 20);
      } else {
        picture.Add(1, grain.phi1 * kDegree, grain.Phi * kDegree, grain.phi2 * kDegree, grain.bandContrast);
      }
    }
  }
  const Finished f = Finish(picture, map);
  const std::int32_t scale = PanelGeometryOf(6, 4).scale;
  ASSERT_EQ(scale, 43);
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 6; ++column) {
      SCOPED_TRACE("point " + std::to_string(column) + ", " + std::to_string(row));
      const auto& grain = grains[column / 2];
      const std::int32_t x = column * scale + scale / 2, y = row * scale + scale / 2;
      const bool indexed = row < 3;
      EXPECT_EQ(f.Pixel(kBandContrastPanel, x, y), Grey(indexed ? grain.bandContrast : 20));
      EXPECT_EQ(f.Pixel(kPhasePanel, x, y), indexed ? PhaseColour(1) : kUnindexedColour);
      const Rgb orientation = f.Pixel(kOrientationPanel, x, y);
      EXPECT_LE(LevelDifference(orientation, indexed ? grain.orientation : kUnindexedColour), 2) << Text(orientation);
    }
  }
  // As Windows takes it: blue, green, red, each row padded to 4 bytes.
  const PictureImage& image = f.result.image;
  EXPECT_EQ(image.stride() % 4, 0);
  EXPECT_GE(image.stride(), 3 * image.width());
  EXPECT_LT(image.stride(), 3 * image.width() + 4);
  EXPECT_EQ(image.pixels().size(), static_cast<std::size_t>(image.stride()) * static_cast<std::size_t>(image.height()));
  const std::size_t red = static_cast<std::size_t>(f.layout.panels[kOrientationPanel].y + 1) * image.stride() +
                          3 * static_cast<std::size_t>(f.layout.panels[kOrientationPanel].x + 1);
  EXPECT_LE(image.pixels()[red + 0], 2);
  EXPECT_LE(image.pixels()[red + 1], 2);
  EXPECT_EQ(image.pixels()[red + 2], 255);
  for (std::int32_t y = 0; y < image.height(); ++y) {
    for (std::size_t i = static_cast<std::size_t>(3 * image.width()); i < static_cast<std::size_t>(image.stride());
         ++i) {
      ASSERT_EQ(image.pixels()[static_cast<std::size_t>(y) * image.stride() + i], 0) << y;
    }
  }

  EXPECT_EQ(f.result.fontHeight, kFontHeight);
  const PictureLabel* title = f.LabelStartingWith(u"sample 1.cpr");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text, u"sample 1.cpr \u2014 6 x 4, step 0.5 \u2014 Iron bcc 75.0%, unindexed 25.0%");
  for (const char16_t* label : {u"Band contrast", u"Phases", u"Inverse pole figure, sample Z", u"Iron bcc",
                                u"Unindexed", u"m-3m: Iron bcc", u"001", u"101", u"111"}) {
    EXPECT_TRUE(f.HasLabel(label)) << Utf8(label);
  }
  EXPECT_FALSE(f.HasLabel(u"Phase numbers outside the list"));
  EXPECT_EQ(f.LabelStartingWith(u"Grey:"), nullptr);
  for (const PictureLabel& label : f.result.labels) {
    EXPECT_GE(label.y, 0) << Utf8(label.text);
    EXPECT_LE(label.y + kFontHeight, image.height()) << Utf8(label.text);
    EXPECT_GT(label.maxWidth, 0) << Utf8(label.text);
  }
}

// Long phase names, long key captions and the grey note: every text in
// lines that show it whole (each no wider than its room by the font's
// widths, label_width.h), inside the picture, none over another.
TEST(MapPicture, NoTextIsCut) {
  const std::u16string longName = u"Iron fcc, retained austenite of the weld's heat-affected zone";
  const MapDescription map = Map(40, 30,
                                 {{longName, 11},
                                  {u"Iron bcc", 11},
                                  {u"Cementite-and-a-name-without-spaces-of-some-length", 3},
                                  {u"Alpha titanium", 9},
                                  {u"Beta", 10},
                                  {u"Calcite", 7},
                                  {u"Quartz", 6},
                                  {u"Triclinic", 1}});
  MapPicture picture(map);
  for (std::int32_t i = 0; i < 40 * 30; ++i) picture.Add(i % 10, 0.1, 0.2, 0.3, 100);  // 9: outside the list
  const Finished f = Finish(picture, map);
  const PictureImage& image = f.result.image;
  ASSERT_NE(f.LabelStartingWith(u"Grey:"), nullptr);

  std::u16string legend;
  struct Extent {
    std::int32_t left, right, top;
  };
  std::vector<Extent> extents;
  for (const PictureLabel& label : f.result.labels) {
    SCOPED_TRACE(Utf8(label.text));
    const std::int32_t width = LabelWidthBound(label.text);
    EXPECT_LE(width, label.maxWidth);
    std::int32_t left = label.x;
    if (label.alignment == LabelAlignment::kCentre) left -= label.maxWidth / 2;
    EXPECT_GE(left, 0);
    EXPECT_LE(left + label.maxWidth, image.width());
    EXPECT_GE(label.y, 0);
    EXPECT_LE(label.y + kFontHeight, image.height());
    // Where the text itself lies in its box.
    const std::int32_t textLeft = label.alignment == LabelAlignment::kCentre ? label.x - width / 2 : left;
    for (const Extent& other : extents) {
      EXPECT_FALSE(textLeft < other.right && other.left < textLeft + width &&
                   std::abs(label.y - other.top) < kFontHeight)
          << "runs into a text at " << other.left << ", " << other.top;
    }
    extents.push_back({textLeft, textLeft + width, label.y});
    if (label.x == f.layout.legend.x + 18) legend += label.text + u" ";
  }
  // The long names whole, over their lines.
  EXPECT_NE(legend.find(longName), std::u16string::npos) << Utf8(legend);
  EXPECT_NE(legend.find(u"Cementite-and-a-name-without-"), std::u16string::npos) << Utf8(legend);
  EXPECT_NE(f.LabelStartingWith(u"m-3m: Iron fcc,"), nullptr);
}

// 3000 x 10 points in blocks of 3 x 3: a panel of 1000 x 4 pixels, the last
// row of blocks one map row high. Band contrast 10 k + 0, 1, 2 across block k
// averages 10 k + 1; one point in three red and two green average (85, 170,
// 0); the phases 1, 2 and (2 in even blocks, 1 in odd ones) make 2 or 1 the
// most frequent.
TEST(MapPicture, LargeMapsAreReducedByBlocks) {
  const MapDescription map = Map(3000, 10, {{u"Iron bcc", 11}, {u"Iron fcc", 11}});
  MapPicture picture(map);
  for (int row = 0; row < 10; ++row) {
    for (int column = 0; column < 3000; ++column) {
      const int block = column / 3, within = column % 3;
      const int phase = within == 0 ? 1 : within == 1 ? 2 : (block % 2 == 0 ? 2 : 1);
      const double Phi = within == 0 ? 0 : 45 * kDegree;
      picture.Add(phase, 0, Phi, 0, 10 * (block % 20) + within);
    }
  }
  const Finished f = Finish(picture, map);
  EXPECT_EQ(f.layout.panels[0].width, 1000);
  EXPECT_EQ(f.layout.panels[0].height, 4);
  for (std::int32_t y = 0; y < 4; ++y) {
    for (std::int32_t block = 0; block < 1000; ++block) {
      ASSERT_EQ(f.Pixel(kBandContrastPanel, block, y), Grey(10 * (block % 20) + 1)) << block << ", " << y;
      ASSERT_EQ(f.Pixel(kPhasePanel, block, y), PhaseColour(block % 2 == 0 ? 2 : 1)) << block << ", " << y;
      ASSERT_LE(LevelDifference(f.Pixel(kOrientationPanel, block, y), {85, 170, 0}), 1) << block << ", " << y;
    }
  }
  // Nothing beyond the panel: its frame.
  EXPECT_NE(f.Pixel(kBandContrastPanel, 1000, 0), Grey(1));
  EXPECT_EQ(f.Pixel(kBandContrastPanel, 0, 4), f.Pixel(kBandContrastPanel, 1000, 0));
}

// The most frequent phase of a 2 x 2 block (a map of 1030 x 2 points), ties
// to the smaller phase number; phase numbers outside the list are grey.
TEST(MapPicture, ABlockShowsItsMostFrequentPhase) {
  const std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  const struct {
    std::int32_t phases[4];  // the block's points: row 0's two, then row 1's
    Rgb shown;
  } blocks[] = {
      {{1, 1, 1, 2}, PhaseColour(1)},   {{3, 1, 1, 3}, PhaseColour(1)},   {{2, 3, 3, 2}, PhaseColour(2)},
      {{0, 2, 0, 3}, kUnindexedColour}, {{0, 2, 2, 0}, kUnindexedColour}, {{-5, 2, 2, -5}, kNoKeyColour},
      {{4, 4, 1, 2}, kNoKeyColour},     {{kMin, 1, 2, 3}, kNoKeyColour},  {{3, 3, 3, 3}, PhaseColour(3)},
  };
  const MapDescription map = Map(1030, 2, {{u"A", 11}, {u"B", 11}, {u"C", 11}});
  MapPicture picture(map);
  for (int row = 0; row < 2; ++row) {
    for (int column = 0; column < 1030; ++column) {
      const std::size_t block = static_cast<std::size_t>(column / 2);
      const std::int32_t phase = block < std::size(blocks) ? blocks[block].phases[2 * row + column % 2] : 1;
      picture.Add(phase, 0, 0, 0, 100);
    }
  }
  const Finished f = Finish(picture, map);
  ASSERT_EQ(PanelGeometryOf(1030, 2).blockSize, 2);
  for (std::size_t block = 0; block < std::size(blocks); ++block) {
    EXPECT_EQ(f.Pixel(kPhasePanel, static_cast<std::int32_t>(block), 0), blocks[block].shown)
        << block << ": " << Text(f.Pixel(kPhasePanel, static_cast<std::int32_t>(block), 0));
  }
  EXPECT_TRUE(f.HasLabel(u"Phase numbers outside the list"));
}

// 3 x 2 points: each point a square of 86 x 86 pixels, row 0 at the top;
// points beyond the map's are ignored.
TEST(MapPicture, SmallMapsAreEnlargedByAWholeFactor) {
  const MapDescription map = Map(3, 2, {{u"Iron bcc", 11}});
  MapPicture picture(map);
  for (int point = 0; point < 6; ++point) picture.Add(1, 0, 0, 0, 10 + 40 * point);
  for (int extra = 0; extra < 5; ++extra) picture.Add(0, 0, 0, 0, 255);
  const Finished f = Finish(picture, map);
  ASSERT_EQ(f.layout.panels[0].width, 258);
  ASSERT_EQ(f.layout.panels[0].height, 172);
  for (std::int32_t y = 0; y < 172; ++y) {
    for (std::int32_t x = 0; x < 258; ++x) {
      ASSERT_EQ(f.Pixel(kBandContrastPanel, x, y), Grey(10 + 40 * (3 * (y / 86) + x / 86))) << x << ", " << y;
      ASSERT_EQ(f.Pixel(kPhasePanel, x, y), PhaseColour(1)) << x << ", " << y;
    }
  }
  EXPECT_EQ(f.result.labels.front().text, u"sample 1.cpr \u2014 3 x 2, step 0.5 \u2014 Iron bcc 100.0%");
}

// Grey in the orientation panel, with a note under the keys: phase numbers
// outside the list (also grey in the phase panel), phases without a Laue
// group, Euler angles that are not numbers. Band contrast outside 0 to 255
// is taken as its nearest end.
TEST(MapPicture, WhatNoKeyCoversIsGrey) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const struct {
    std::int32_t phase;
    double phi1, Phi, phi2;
    int bandContrast;
    Rgb phaseColour;
    int shownContrast;
  } points[] = {
      {-1, 0, 0, 0, 300, kNoKeyColour, 255},
      {3, 0, 0, 0, -4, kNoKeyColour, 0},
      {std::numeric_limits<std::int32_t>::max(), 0, 0, 0, 256, kNoKeyColour, 255},
      {std::numeric_limits<std::int32_t>::min(), 0, 0, 0, std::numeric_limits<std::int32_t>::min(), kNoKeyColour, 0},
      {1, kNaN, 0, 0, 7, PhaseColour(1), 7},
      {1, 0, kInf, 0, 7, PhaseColour(1), 7},
      {1, 0, 0, -kInf, 7, PhaseColour(1), 7},
      {2, 0, 0, 0, 7, PhaseColour(2), 7},  // Laue code 0
  };
  const MapDescription map = Map(static_cast<std::int32_t>(std::size(points)), 1, {{u"Iron bcc", 11}, {u"Odd", 0}});
  MapPicture picture(map);
  for (const auto& p : points) picture.Add(p.phase, p.phi1, p.Phi, p.phi2, p.bandContrast);
  const Finished f = Finish(picture, map);
  const std::int32_t scale = PanelGeometryOf(map.xCells, 1).scale;
  for (std::size_t i = 0; i < std::size(points); ++i) {
    const std::int32_t x = static_cast<std::int32_t>(i) * scale + scale / 2, y = scale / 2;
    EXPECT_EQ(f.Pixel(kPhasePanel, x, y), points[i].phaseColour) << i;
    EXPECT_EQ(f.Pixel(kOrientationPanel, x, y), kNoKeyColour) << i;
    EXPECT_EQ(f.Pixel(kBandContrastPanel, x, y), Grey(points[i].shownContrast)) << i;
  }
  EXPECT_TRUE(f.HasLabel(u"Phase numbers outside the list"));
  EXPECT_NE(f.LabelStartingWith(u"Grey:"), nullptr);
  // The phase with points and a Laue group has its key, though none of its
  // points has an orientation; the phase without a group has none.
  EXPECT_TRUE(f.HasLabel(u"m-3m: Iron bcc"));
  EXPECT_EQ(f.LabelStartingWith(u"-1:"), nullptr);
}

TEST(MapPicture, AMapWithoutPointsHasItsTitleAndEmptyPanels) {
  for (const auto& [x, y] : {std::pair{0, 0}, {-3, 5}, {5, -3}}) {
    const MapDescription map = Map(x, y, {{u"Iron bcc", 11}});
    MapPicture picture(map);
    picture.Add(1, 0, 0, 0, 100);  // ignored
    const Finished f = Finish(picture, map);
    EXPECT_GT(f.result.image.width(), 0);
    EXPECT_EQ(f.layout.panels[0].width, kEmptyPanelSide);
    const PictureLabel* title = f.LabelStartingWith(u"sample 1.cpr");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text, u"sample 1.cpr \u2014 " +
                               std::u16string(x < 0    ? u"-3"
                                              : x == 0 ? u"0"
                                                       : u"5") +
                               u" x " +
                               std::u16string(y < 0    ? u"-3"
                                              : y == 0 ? u"0"
                                                       : u"5") +
                               u", step 0.5 \u2014 no points");
    EXPECT_TRUE(f.HasLabel(u"no points"));
    EXPECT_TRUE(f.HasLabel(u"Iron bcc"));
    // No point reached the panels: the checkerboard, no phase colour.
    for (std::size_t panel = 0; panel < 3; ++panel) {
      EXPECT_NE(f.Pixel(panel, 4, 4), f.Pixel(panel, 12, 4));
      EXPECT_NE(f.Pixel(panel, 4, 4), PhaseColour(1));
    }
  }
}

// A map stopped early keeps the rows it reached; the others stay as no
// point reached them.
TEST(MapPicture, AMapStoppedEarlyShowsWhatCame) {
  const MapDescription map = Map(4, 4, {{u"Iron bcc", 11}});
  MapPicture picture(map);
  for (int point = 0; point < 6; ++point) picture.Add(1, 0, 0, 0, 99);
  const Finished f = Finish(picture, map);
  const std::int32_t scale = PanelGeometryOf(4, 4).scale;
  EXPECT_EQ(f.Pixel(kBandContrastPanel, 3 * scale + 1, 1), Grey(99));          // row 0
  EXPECT_EQ(f.Pixel(kBandContrastPanel, 1 * scale + 1, scale + 1), Grey(99));  // row 1, column 1
  EXPECT_NE(f.Pixel(kBandContrastPanel, 2 * scale + 1, scale + 1), Grey(99));  // row 1, column 2: not reached
  EXPECT_EQ(f.LabelStartingWith(u"sample 1.cpr")->text, u"sample 1.cpr \u2014 4 x 4, step 0.5 \u2014 Iron bcc 100.0%");
}

// 2000 x 2000 points: what the picture allocates while they come is a few
// lists of phases per block, the colour key's table and the panels' rows
// deflated, not anything per point.
TEST(MapPicture, PointsAllocateNothingOfTheirOwn) {
  const MapDescription map = Map(2000, 2000, {{u"Iron bcc", 11}, {u"Quartz", 7}});
  MapPicture picture(map);
  const std::uint64_t allocationsBefore = allocations, bytesBefore = allocatedBytes;
  for (int row = 0; row < 2000; ++row) {
    for (int column = 0; column < 2000; ++column) {
      const int phase = (row / 50 + column / 50) % 3;
      picture.Add(phase, 0.1, 0.001 * column, 0.002 * row, row % 256);
    }
  }
  const std::uint64_t allocationsWhile = allocations - allocationsBefore, bytesWhile = allocatedBytes - bytesBefore;
  const Finished f = Finish(picture, map);
  EXPECT_EQ(f.layout.panels[0].width, 1000);
  EXPECT_EQ(f.layout.panels[0].height, 1000);
  // Beside those, the panels' rows deflated meanwhile: the file's own bytes
  // (grown by doubling), a row to deflate from a piece at a time.
  ASSERT_EQ(f.result.deflatedRows.size(), 15u);  // 15 pieces of 64 of the 1000 rows
  std::uint64_t deflatedBytes = 0;
  for (const DeflatedRows& piece : f.result.deflatedRows) deflatedBytes += 2 * piece.bytes.capacity();
  EXPECT_LT(allocationsWhile, 5000u);
  EXPECT_LT(bytesWhile, (1u << 20) + deflatedBytes);
}

TEST(MapPicture, FinishesOnce) {
  for (const std::int32_t xCells : {2, 2000}) {
    MapPicture picture(Map(xCells, 2, {}));
    picture.Add(0, 0, 0, 0, 0);
    const MapPictureResult result = picture.Finish();
    picture.Add(0, 0, 0, 0, 0);  // the image is the result's now
    EXPECT_THROW(picture.Finish(), std::logic_error);
    EXPECT_GT(result.image.width(), 0);
  }
}

}  // namespace
