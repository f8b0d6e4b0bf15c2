// Where the parts of a map's picture go, in pixels from its top left corner:
//
//   title lines (the project, the grid, the shares of the phases)
//   "Band contrast"     "Phases"            "Inverse pole figure, sample Z"
//   [panel]             [panel]             [panel]
//                       legend lines        colour keys, side by side
//                                           note lines
//
// Each panel sits centred in a column of its own, at least
// kMinimumColumnWidth wide (room for a key and the legend's names beside a
// narrow panel), with a frame one pixel outside it. The labels' text is
// drawn later in a plain sans-serif font kFontHeight pixels high, in lines
// kLineHeight apart; the layout leaves them that room, and as many lines as
// a text needs to be shown whole (label_width.h).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "picture/picture_image.h"

inline constexpr std::int32_t kFontHeight = 14;
inline constexpr std::int32_t kLineHeight = 18;
inline constexpr std::int32_t kMargin = 16;
inline constexpr std::int32_t kColumnGap = 24;
inline constexpr std::int32_t kMinimumColumnWidth = 256;
// A colour key's cell: its caption lines, a line for the corners' labels
// above the sector, the sector's drawing, a line for the labels below it
// (kKeyCellHeight with one caption line).
inline constexpr std::int32_t kKeyDrawingSide = 112;
inline constexpr std::int32_t kKeyLabelRoom = 28;  // beside the drawing, for labels centred on its corners
inline constexpr std::int32_t kKeyCellWidth = kKeyDrawingSide + 2 * kKeyLabelRoom;
inline constexpr std::int32_t kKeyCellHeight = 3 * kLineHeight + kKeyDrawingSide;
inline constexpr std::int32_t kKeyGap = 12;

enum PanelIndex : std::size_t { kBandContrastPanel = 0, kPhasePanel = 1, kOrientationPanel = 2 };

struct PictureLayout {
  std::int32_t width = 0;
  std::int32_t height = 0;
  PictureRect title;                       // titleLines lines
  std::array<PictureRect, 3> panelTitles;  // one line each, the width of its column
  std::array<PictureRect, 3> panels;       // by PanelIndex
  PictureRect legend;                      // below the phase panel, legendRows lines
  std::vector<PictureRect> keys;           // below the orientation panel, left to right, then down
  PictureRect notes;                       // below the keys, noteLines lines
};

// The picture of panels panelWidth x panelHeight with the given numbers of
// legend lines, colour keys and note lines, title lines (1 or more) and
// caption lines of a key (1 or more, the most any key needs).
PictureLayout LayOutPicture(std::int32_t panelWidth, std::int32_t panelHeight, std::int32_t legendRows,
                            std::int32_t keyCount, std::int32_t noteLines, std::int32_t titleLines = 1,
                            std::int32_t keyCaptionLines = 1);

// The width of the title's lines in a picture of panels panelWidth wide.
std::int32_t TitleWidthOf(std::int32_t panelWidth);
