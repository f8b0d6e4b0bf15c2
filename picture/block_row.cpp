#include "picture/block_row.h"

#include "picture/fast_rounding.h"

BlockRow::BlockRow(std::int32_t blocks) : blocks_(static_cast<std::size_t>(blocks > 0 ? blocks : 0)) {}

void BlockRow::CountPhase(Block& block, std::int32_t phase) {
  for (PhaseCount& count : block.phases) {
    if (count.phase == phase) {
      ++count.points;
      return;
    }
  }
  block.phases.push_back({phase, 1});
}

BlockRow::Summary BlockRow::SummaryOf(std::size_t block) const {
  const Block& b = blocks_[block];
  Summary summary;
  if (b.points == 0) return summary;
  // One division for the four averages (and none of 64 bits, slow on the
  // 32-bit build; the sums stay far below 2^53).
  const double share = 1 / static_cast<double>(b.points);
  summary.bandContrast = NearestLevel(static_cast<float>(static_cast<double>(b.bandContrast) * share));
  summary.orientation = Rounded(
      {static_cast<float>(b.red * share), static_cast<float>(b.green * share), static_cast<float>(b.blue * share)});
  PhaseCount best = b.phases.front();
  for (const PhaseCount& count : b.phases) {
    if (count.points > best.points || (count.points == best.points && count.phase < best.phase)) best = count;
  }
  summary.phase = best.phase;
  return summary;
}

void BlockRow::Clear() {
  if (!started_) return;
  for (Block& b : blocks_) {
    b.points = 0;
    b.bandContrast = 0;
    b.red = b.green = b.blue = 0;
    b.phases.clear();  // keeps its room for the next row
  }
  started_ = false;
}
