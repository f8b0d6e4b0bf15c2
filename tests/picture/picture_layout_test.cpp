// The panels' size for a map's size, the picture's layout, the phases'
// colours and the title's numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "picture/label_width.h"
#include "picture/panel_geometry.h"
#include "picture/phase_palette.h"
#include "picture/picture_layout.h"
#include "picture/picture_text.h"
#include "tests/support/utf8_text.h"

namespace {

// Checks the arithmetic and text behind a picture without drawing one. Tables of inputs and worked
// results cover panel sizes, number formatting, the title and label wrapping, while the layout and
// colour tests sweep over inputs and check rules that must hold for each. The tests share no
// mutable state, so they can run in any order. The two limits here feed the extreme map sizes into
// the panel tests.
constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kInt32Min = std::numeric_limits<std::int32_t>::min();

// The longer side decides. 3000 x 10 takes blocks of 3 cells, giving 1000 wide and 10 / 3 rounded
// up to 4 high. 3 x 2 is enlarged by 256 / 3 rounded up to 86, giving 258 x 172.
TEST(PicturePanels, LargeMapsAreReducedAndSmallOnesEnlarged) {
  const struct {
    std::int32_t xCells, yCells;
    std::int32_t blockSize, scale, width, height;
  } cases[] = {
      {3000, 10, 3, 1, 1000, 4},    {2000, 2000, 2, 1, 1000, 1000},
      {1025, 1025, 2, 1, 513, 513}, {1024, 1, 1, 1, 1024, 1},
      {1, 5000, 5, 1, 1, 1000},     {256, 100, 1, 1, 256, 100},
      {255, 1, 1, 2, 510, 2},       {3, 2, 1, 86, 258, 172},
      {1, 1, 1, 256, 256, 256},     {kInt32Max, 1, 2097152, 1, 1024, 1},
  };
  for (const auto& c : cases) {
    const PanelGeometry g = PanelGeometryOf(c.xCells, c.yCells);
    SCOPED_TRACE(std::to_string(c.xCells) + " x " + std::to_string(c.yCells));
    EXPECT_FALSE(g.empty());
    EXPECT_EQ(g.blockSize, c.blockSize);
    EXPECT_EQ(g.scale, c.scale);
    EXPECT_EQ(g.width, c.width);
    EXPECT_EQ(g.height, c.height);
    EXPECT_LE(std::max(g.width, g.height), kPanelMaximum);
    // A panel is reduced or enlarged, never both, so at least one factor stays 1.
    EXPECT_TRUE(g.blockSize == 1 || g.scale == 1);
  }
}

TEST(PicturePanels, MapsWithoutPointsHaveEmptyPanels) {
  // One side of zero or less is enough to make the map empty. The smallest int32 has no positive
  // counterpart, so it would overflow if negated.
  for (const auto& [x, y] : {std::pair{0, 0}, {0, 7}, {7, 0}, {-1, 5}, {5, -1}, {-3, -3}, {kInt32Min, kInt32Min}}) {
    const PanelGeometry g = PanelGeometryOf(x, y);
    EXPECT_TRUE(g.empty()) << x << " x " << y;
    // No rows to fill, yet the panel keeps a nonzero place in the layout if kEmptyPanelSide is
    // nonzero.
    EXPECT_EQ(g.rows, 0);
    EXPECT_EQ(g.width, kEmptyPanelSide);
    EXPECT_EQ(g.height, kEmptyPanelSide);
  }
}

// The comparisons are strict, so rectangles that only share an edge do not overlap. One of zero
// height lying inside another still counts as overlapping, which the caller has to rule out.
bool Overlap(const PictureRect& a, const PictureRect& b) {
  return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}

bool Within(const PictureRect& inner, std::int32_t width, std::int32_t height) {
  return inner.x >= 0 && inner.y >= 0 && inner.right() <= width && inner.bottom() <= height;
}

TEST(PictureLayout, PartsStayInsideAndApart) {
  for (const auto& [width, height] : {std::pair{1, 1000}, {1000, 4}, {258, 172}, {1024, 1024}, {128, 128}}) {
    for (const auto& [legendRows, keyCount, notes] : {std::tuple{0, 0, 0}, {3, 1, 0}, {18, 11, 1}, {1, 5, 1}}) {
      SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height) + ", legend " + std::to_string(legendRows) +
                   ", keys " + std::to_string(keyCount));
      const PictureLayout layout = LayOutPicture(width, height, legendRows, keyCount, notes);
      std::vector<PictureRect> parts = {layout.title, layout.legend, layout.notes};
      for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(layout.panels[i].width, width);
        EXPECT_EQ(layout.panels[i].height, height);
        // The frame, one pixel outside the panel, is inside the picture too.
        parts.push_back({layout.panels[i].x - 1, layout.panels[i].y - 1, width + 2, height + 2});
        parts.push_back(layout.panelTitles[i]);
      }
      parts.insert(parts.end(), layout.keys.begin(), layout.keys.end());
      ASSERT_EQ(layout.keys.size(), static_cast<std::size_t>(keyCount));
      EXPECT_EQ(layout.legend.height, legendRows * kLineHeight);
      for (std::size_t i = 0; i < parts.size(); ++i) {
        // The printed index follows the order of insertion: 0 title, 1 legend, 2 notes, then frame
        // and title of each panel from 3 to 8, and the keys from 9.
        EXPECT_TRUE(Within(parts[i], layout.width, layout.height)) << i;
        for (std::size_t j = i + 1; j < parts.size(); ++j) {
          // Parts without height, such as a legend of no rows, draw nothing and may lie anywhere
          // inside the picture.
          EXPECT_FALSE(Overlap(parts[i], parts[j]) && parts[i].height > 0 && parts[j].height > 0) << i << " " << j;
        }
      }
      // Left to right, the legend under the phase panel and the keys under
      // the orientation panel.
      EXPECT_LT(layout.panels[0].right(), layout.panels[1].x);
      EXPECT_LT(layout.panels[1].right(), layout.panels[2].x);
      EXPECT_GE(layout.legend.y, layout.panels[1].bottom());
      for (const PictureRect& key : layout.keys) {
        EXPECT_GE(key.y, layout.panels[2].bottom());
        // Keys are held to the span of the third panel's title, not of the panel itself, which can
        // be a single pixel wide.
        EXPECT_GE(key.x, layout.panelTitles[2].x);
        EXPECT_LE(key.right(), layout.panelTitles[2].right());
      }
    }
  }
}

TEST(PicturePhaseColours, EachPhaseItsOwnAndNoneReserved) {
  std::set<std::tuple<int, int, int>> seen;
  for (std::int32_t phase = 1; phase <= 64; ++phase) {
    const Rgb c = PhaseColour(phase);
    // The insertion reports false when an earlier phase already has the colour, so a failure names
    // the later of the two.
    EXPECT_TRUE(seen.insert({c.red, c.green, c.blue}).second) << phase;
    EXPECT_NE(c, kUnindexedColour) << phase;
    EXPECT_NE(c, kNoKeyColour) << phase;
    EXPECT_NE(c, (Rgb{255, 255, 255})) << phase;
  }
}

TEST(PictureText, NumbersAndShares) {
  EXPECT_EQ(DecimalText(0.5), u"0.5");
  EXPECT_EQ(DecimalText(12), u"12");
  // The sum is slightly above 0.3 as a double; the text must not show that rounding error.
  EXPECT_EQ(DecimalText(0.1 + 0.2), u"0.3");
  EXPECT_EQ(DecimalText(1e-05), u"1e-05");
  EXPECT_EQ(DecimalText(std::numeric_limits<double>::quiet_NaN()), u"nan");
  EXPECT_EQ(DecimalText(-std::numeric_limits<double>::infinity()), u"-inf");

  // 6225 of 10000 is 62.25%, and the half goes up to 62.3%. A nonzero share too small for one
  // decimal reads <0.1% instead of 0.0%, and a whole of zero gives 0.0% without dividing.
  const struct {
    std::uint64_t part, whole;
    std::u16string text;
  } shares[] = {
      {623, 1000, u"62.3%"},   {6225, 10000, u"62.3%"}, {1, 3, u"33.3%"},      {2, 3, u"66.7%"},
      {1000, 1000, u"100.0%"}, {0, 1000, u"0.0%"},      {1, 100000, u"<0.1%"}, {0, 0, u"0.0%"},
  };
  for (const auto& s : shares) EXPECT_EQ(ShareText(s.part, s.whole), s.text) << s.part << "/" << s.whole;

  // Shares are of the last argument: 3 of 4 is 75.0%. Quartz has no points and is left out, and
  // equal steps are written once.
  EXPECT_EQ(TitleText(u"a.cpr", 300, 200, 0.5, 0.5, {{u"Iron bcc", 3}, {u"Quartz", 0}, {u"unindexed", 1}}, 4),
            u"a.cpr \u2014 300 x 200, step 0.5 \u2014 Iron bcc 75.0%, unindexed 25.0%");
  // Unequal steps are both written, and a total of zero replaces the list of shares.
  EXPECT_EQ(TitleText(u"b.cpr", -1, 0, 0.5, 0.25, {{u"Iron bcc", 0}}, 0),
            u"b.cpr \u2014 -1 x 0, step 0.5 x 0.25 \u2014 no points");
}

// Lines no wider than their width, broken at spaces; a word wider than a
// line broken where it must be; nothing lost.
TEST(PictureText, LabelsWrapToTheirWidth) {
  // Empty text still gives one empty line. Runs of spaces shrink to one, and those at the ends go.
  const struct {
    std::u16string text;
    std::int32_t width;
    std::vector<std::u16string> lines;
  } cases[] = {
      {u"", 100, {u""}},
      {u"Iron bcc", 100, {u"Iron bcc"}},
      {u"Iron bcc", 40, {u"Iron", u"bcc"}},
      {u"m-3m: Iron fcc, Iron bcc", 168, {u"m-3m: Iron fcc, Iron", u"bcc"}},
      {u"  two   spaces  ", 200, {u"two spaces"}},
      {u"Wolframite", 30, {u"Wol", u"fra", u"mit", u"e"}},
      {u"\u00c9t\u00e9 \u6c34", 30, {u"\u00c9t", u"\u00e9", u"\u6c34"}},
  };
  for (const auto& c : cases) {
    const std::vector<std::u16string> lines = WrappedLabel(c.text, c.width);
    EXPECT_EQ(lines, c.lines) << Utf8(c.text);
    for (const std::u16string& line : lines) {
      // A line of one character cannot be broken further, so it may exceed the width.
      if (line.size() > 1) {
        EXPECT_LE(LabelWidthBound(line), c.width) << Utf8(line);
      }
    }
  }
}

}  // namespace
