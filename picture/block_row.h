// One row of blocks of a map's points (panel_geometry.h), all the picture
// holds of the map itself: each block sums its points' band contrast and
// orientation colours and counts their phases, until the row is drawn and
// cleared for the next.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "picture/orientation_colour.h"

class BlockRow {
 public:
  explicit BlockRow(std::int32_t blocks);

  void Add(std::size_t block, std::int32_t phase, std::uint8_t bandContrast, const KeyLevels& orientation);

  bool HasPoints(std::size_t block) const { return blocks_[block].points > 0; }
  // Whether any block has a point.
  bool Started() const { return started_; }
  // The block's averages, rounded to the nearest level.
  std::uint8_t BandContrast(std::size_t block) const;
  Rgb Orientation(std::size_t block) const;
  // The block's most frequent phase number; of equally frequent ones the
  // smallest.
  std::int32_t Phase(std::size_t block) const;

  void Clear();

 private:
  struct PhaseCount {
    std::int32_t phase;
    std::uint64_t points;
  };
  struct Block {
    std::uint64_t points = 0;
    std::uint64_t bandContrast = 0;
    double red = 0;
    double green = 0;
    double blue = 0;
    // The phases met, few in a block: a short list keeps any phase number
    // exactly without a table the size of the phase list per block.
    std::vector<PhaseCount> phases;
  };

  std::vector<Block> blocks_;
  bool started_ = false;
};
