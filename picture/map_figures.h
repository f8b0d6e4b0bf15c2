// A map's figures, counted in the same pass as its picture and written into
// the picture's file (a text chunk, keyword kFiguresKeyword) for readers and
// for summaries of many maps: one `name=value` line each, UTF-8, in this
// order:
//
//   version=1.0.0                      the program's
//   project=sample 1.cpr
//   xcells=300 / ycells=200            the grid
//   xstep=0.5 / ystep=0.5              the step
//   points=60000                       the points read
//   phase.1.name=Iron bcc              each phase of the list: its short name,
//   phase.1.points=45000               its points and their share (0 to 1)
//   phase.1.share=0.75
//   unindexed.points=... / unindexed.share=...                        phase 0
//   other_phase_numbers.points=... / other_phase_numbers.share=...   outside the list
//   indexed.mean_band_contrast=123.5   over the points of a phase other than 0
//   indexed.mean_mad=0.52              the same, over their finite MADs
//
// Numbers in at most 6 significant digits ("0.75", "1e-05"); a mean of no
// points is left out. Control characters in a name become spaces, so that a
// line is a line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "picture/map_picture.h"

inline constexpr char kFiguresKeyword[] = "Vantorel";

class MapFigures {
 public:
  explicit MapFigures(const MapDescription& map);

  // The next point: its phase (the library's whole answer), its band
  // contrast as the picture takes it (0 to 255) and its MAD.
  // Out of line: compiled with the picture's SSE2 arithmetic in the 32-bit
  // build too, so that both builds sum the MADs alike.
  void Add(std::int32_t phase, std::int32_t bandContrast, double mad);

  // The lines, for the program of version `version`.
  std::string Text(std::string_view version) const;

 private:
  MapDescription map_;
  std::vector<std::uint64_t> phasePoints_;
  std::uint64_t points_ = 0;
  std::uint64_t unindexed_ = 0;
  std::uint64_t otherPhasePoints_ = 0;
  std::uint64_t bandContrastSum_ = 0;
  double madSum_ = 0;
  std::uint64_t madPoints_ = 0;
};
