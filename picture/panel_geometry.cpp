/*
 * Derives a panel's block size, enlargement and pixel size from the map's point counts, rounding
 * each division up.
 */
#include "picture/panel_geometry.h"

#include <algorithm>

namespace {

std::int32_t CeilDiv(std::int32_t numerator, std::int32_t denominator) {
  // In 64 bits, because the sum can pass the 32-bit range for a huge count.
  return static_cast<std::int32_t>((static_cast<std::int64_t>(numerator) + denominator - 1) / denominator);
}

}  // namespace

PanelGeometry PanelGeometryOf(std::int32_t xCells, std::int32_t yCells) {
  PanelGeometry geometry;
  if (xCells <= 0 || yCells <= 0) return geometry;
  geometry.columns = xCells;
  geometry.rows = yCells;
  const std::int32_t longer = std::max(xCells, yCells);
  // 1025 points give blocks of 2 and 513 pixels; 100 points give scale 3 and 300 pixels.
  if (longer > kPanelMaximum) geometry.blockSize = CeilDiv(longer, kPanelMaximum);
  if (longer < kPanelMinimum) geometry.scale = CeilDiv(kPanelMinimum, longer);
  geometry.blocksAcross = CeilDiv(xCells, geometry.blockSize);
  geometry.blocksDown = CeilDiv(yCells, geometry.blockSize);
  geometry.width = geometry.blocksAcross * geometry.scale;
  geometry.height = geometry.blocksDown * geometry.scale;
  return geometry;
}
