/*
 * Places the picture's parts from the top down, each from the bottom of what lies above it. The
 * title's lines and the panel size alone settle the panels' places; legend rows, keys and notes
 * change only what is below them. A caller can therefore lay out the panels first and call again
 * with the final counts, as long as the title lines and panel size stay the same.
 */
#include "picture/picture_layout.h"

#include <algorithm>

namespace {

// Between the panels and what is drawn under them, and between the title
// line and the panels' titles.
constexpr std::int32_t kSectionGap = 10;
// Between a panel's title and the panel (its frame included).
constexpr std::int32_t kTitleGap = 4;

}  // namespace

// Panels 100 wide still get columns of 256, so the title is 3 * 256 + 2 * 24 = 816 wide.
std::int32_t TitleWidthOf(std::int32_t panelWidth) {
  return 3 * std::max(panelWidth, kMinimumColumnWidth) + 2 * kColumnGap;
}

PictureLayout LayOutPicture(std::int32_t panelWidth, std::int32_t panelHeight, std::int32_t legendRows,
                            std::int32_t keyCount, std::int32_t noteLines, std::int32_t titleLines,
                            std::int32_t keyCaptionLines) {
  panelWidth = std::max(panelWidth, 0);
  panelHeight = std::max(panelHeight, 0);
  legendRows = std::max(legendRows, 0);
  keyCount = std::max(keyCount, 0);
  noteLines = std::max(noteLines, 0);
  titleLines = std::max(titleLines, 1);
  keyCaptionLines = std::max(keyCaptionLines, 1);

  PictureLayout layout;
  const std::int32_t columnWidth = std::max(panelWidth, kMinimumColumnWidth);
  layout.width = 2 * kMargin + 3 * columnWidth + 2 * kColumnGap;
  layout.title = {kMargin, kMargin, TitleWidthOf(panelWidth), titleLines * kLineHeight};
  const std::int32_t titlesTop = layout.title.bottom() + kSectionGap;
  const std::int32_t panelTop = titlesTop + kLineHeight + kTitleGap;
  for (std::size_t i = 0; i < 3; ++i) {
    const std::int32_t columnLeft = kMargin + static_cast<std::int32_t>(i) * (columnWidth + kColumnGap);
    layout.panelTitles[i] = {columnLeft, titlesTop, columnWidth, kLineHeight};
    layout.panels[i] = {columnLeft + (columnWidth - panelWidth) / 2, panelTop, panelWidth, panelHeight};
  }
  // Under the frames.
  const std::int32_t belowTop = panelTop + panelHeight + 1 + kSectionGap;
  layout.legend = {layout.panelTitles[kPhasePanel].x, belowTop, columnWidth, legendRows * kLineHeight};

  const PictureRect& keyColumn = layout.panelTitles[kOrientationPanel];
  // A row of n keys has n - 1 gaps, so one gap is added to the width before dividing: a column of
  // 256 takes 268 / 180 = 1 key, one of 1024 takes 5.
  const std::int32_t keysAcross = std::max(1, (columnWidth + kKeyGap) / (kKeyCellWidth + kKeyGap));
  // The cell height already contains one caption line: 166 with one, 184 with two.
  const std::int32_t keyHeight = kKeyCellHeight + (keyCaptionLines - 1) * kLineHeight;
  for (std::int32_t k = 0; k < keyCount; ++k) {
    layout.keys.push_back({keyColumn.x + (k % keysAcross) * (kKeyCellWidth + kKeyGap),
                           belowTop + (k / keysAcross) * (keyHeight + kKeyGap), kKeyCellWidth, keyHeight});
  }
  // Keys fill row by row, so the last one is in the lowest row.
  const std::int32_t keysBottom = layout.keys.empty() ? belowTop : layout.keys.back().bottom() + kKeyGap;
  layout.notes = {keyColumn.x, keysBottom, columnWidth, noteLines * kLineHeight};

  // The legend and the notes are in different columns, and either may be the lower. The notes
  // start under the keys, so their bottom covers the keys even without note lines.
  const std::int32_t bottom = std::max({belowTop, layout.legend.bottom(), layout.notes.bottom()});
  layout.height = bottom + kMargin;
  return layout;
}
