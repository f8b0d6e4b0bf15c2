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

  void Add(std::size_t block, std::int32_t phase, std::uint8_t bandContrast, const KeyLevels& orientation) {
    Block& b = blocks_[block];
    ++b.points;
    b.bandContrast += bandContrast;
    b.red += orientation.red;
    b.green += orientation.green;
    b.blue += orientation.blue;
    started_ = true;
    // Neighbouring points mostly share their phase: the last one met first.
    if (!b.phases.empty() && b.phases.back().phase == phase) {
      ++b.phases.back().points;
    } else {
      CountPhase(b, phase);
    }
  }

  bool HasPoints(std::size_t block) const { return blocks_[block].points > 0; }
  // Whether any block has a point.
  bool Started() const { return started_; }
  struct Summary {
    std::uint8_t bandContrast = 0;  // the average, to the nearest level
    Rgb orientation;                // the average, to the nearest level
    std::int32_t phase = 0;         // the most frequent; of equally frequent ones the smallest
  };
  // The block's summary (a block with points).
  Summary SummaryOf(std::size_t block) const;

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

  static void CountPhase(Block& block, std::int32_t phase);

  std::vector<Block> blocks_;
  bool started_ = false;
};
