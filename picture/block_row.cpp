#include "picture/block_row.h"

BlockRow::BlockRow(std::int32_t blocks) : blocks_(static_cast<std::size_t>(blocks > 0 ? blocks : 0)) {}

void BlockRow::Add(std::size_t block, std::int32_t phase, std::uint8_t bandContrast, const KeyLevels& orientation) {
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
    return;
  }
  for (PhaseCount& count : b.phases) {
    if (count.phase == phase) {
      ++count.points;
      return;
    }
  }
  b.phases.push_back({phase, 1});
}

std::uint8_t BlockRow::BandContrast(std::size_t block) const {
  const Block& b = blocks_[block];
  if (b.points == 0) return 0;
  return static_cast<std::uint8_t>((b.bandContrast + b.points / 2) / b.points);
}

Rgb BlockRow::Orientation(std::size_t block) const {
  const Block& b = blocks_[block];
  if (b.points == 0) return kUnindexedColour;
  const double points = static_cast<double>(b.points);
  return Rounded(
      {static_cast<float>(b.red / points), static_cast<float>(b.green / points), static_cast<float>(b.blue / points)});
}

std::int32_t BlockRow::Phase(std::size_t block) const {
  const Block& b = blocks_[block];
  if (b.phases.empty()) return 0;
  PhaseCount best = b.phases.front();
  for (const PhaseCount& count : b.phases) {
    if (count.points > best.points || (count.points == best.points && count.phase < best.phase)) best = count;
  }
  return best.phase;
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
