// How a map's points become a panel's pixels. A panel is at most
// kPanelMaximum pixels on its longer side: a larger map is reduced by blocks
// of blockSize x blockSize points, one pixel each (the blocks of the last
// column and row may be cut short by the map's edge). A map under
// kPanelMinimum points on its longer side is enlarged by the smallest whole
// factor that brings that side to kPanelMinimum or more, each point a square
// of scale x scale pixels, so that points stay square and sharp. Between the
// two, a point is a pixel. Row 0 of the map is the panel's top row, column 0
// its left column.
#pragma once

#include <cstdint>

inline constexpr std::int32_t kPanelMaximum = 1024;
inline constexpr std::int32_t kPanelMinimum = 256;
// The panels of a map without points (XCells or YCells 0 or below).
inline constexpr std::int32_t kEmptyPanelSide = 128;

struct PanelGeometry {
  std::int32_t columns = 0;    // the map's points across; 0 for an empty map
  std::int32_t rows = 0;       // the map's points down; 0 for an empty map
  std::int32_t blockSize = 1;  // points along each side of a block (a pixel)
  std::int32_t scale = 1;      // pixels along each side of a point (or block)
  std::int32_t blocksAcross = 0;
  std::int32_t blocksDown = 0;
  std::int32_t width = kEmptyPanelSide;  // pixels
  std::int32_t height = kEmptyPanelSide;

  bool empty() const { return columns == 0; }
};

// The panel of a map of xCells x yCells points; either 0 or below makes an
// empty map.
PanelGeometry PanelGeometryOf(std::int32_t xCells, std::int32_t yCells);
