/*
 * Tallies the points of one map and writes the tallies out as text. Add takes one point at a time
 * and only raises counts and sums; Text derives the shares and means from them when it is called,
 * and changes nothing, so it describes the points added up to then. The small helpers above them
 * fix how numbers, names and lines look.
 */
#include "picture/map_figures.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "text/utf8.h"

namespace {

std::string Number(double value) {
  char digits[32];
  // The longest result, such as "-1.23457e-308", fits the buffer easily, so the error code is not
  // looked at. The locale plays no part: the decimal sign is a point everywhere.
  const std::to_chars_result result =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 6);
  return std::string(digits, result.ptr);
}

std::string Share(std::uint64_t part, std::uint64_t whole) {
  // With no points, 0/0 would print as "nan", which ParseFigures refuses as a number.
  return whole == 0 ? "0" : Number(static_cast<double>(part) / static_cast<double>(whole));
}

// A name on one line.
std::string OneLine(const std::u16string& name) {
  std::string text = Utf8FromUtf16(name);
  for (char& c : text) {
    // Without the cast, the bytes of a non-ASCII character would be negative where char is signed,
    // and become spaces too.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  }
  return text;
}

void Line(std::string& out, std::string_view name, std::string_view value) {
  out += name;
  out += '=';
  out += value;
  out += '\n';
}

}  // namespace

MapFigures::MapFigures(const MapDescription& map) : map_(map), phasePoints_(map.phases.size()) {}

void MapFigures::Add(std::int32_t phase, std::int32_t bandContrast, double mad) {
  ++points_;
  if (phase == 0) {
    ++unindexed_;
    return;
  }
  // Phase numbers start at 1, so phase 1 counts in slot 0; negative numbers fall to the other
  // branch.
  if (phase > 0 && static_cast<std::size_t>(phase) <= phasePoints_.size()) {
    ++phasePoints_[static_cast<std::size_t>(phase) - 1];
  } else {
    ++otherPhasePoints_;
  }
  // Points with a number outside the list are summed as well, which is why Text divides by all
  // points but the unindexed.
  bandContrastSum_ += static_cast<std::uint64_t>(std::clamp(bandContrast, 0, 255));
  // A single NaN would spoil the sum for good, so the finite values have a count of their own.
  if (std::isfinite(mad)) {
    madSum_ += mad;
    ++madPoints_;
  }
}

std::string MapFigures::Text(std::string_view version) const {
  std::string out;
  Line(out, "version", version);
  Line(out, "project", OneLine(map_.projectName));
  Line(out, "xcells", std::to_string(map_.xCells));
  Line(out, "ycells", std::to_string(map_.yCells));
  Line(out, "xstep", Number(map_.xStep));
  Line(out, "ystep", Number(map_.yStep));
  Line(out, "points", std::to_string(points_));
  for (std::size_t i = 0; i < phasePoints_.size(); ++i) {
    const std::string phase = "phase." + std::to_string(i + 1) + ".";
    Line(out, phase + "name", OneLine(map_.phases[i].shortName));
    Line(out, phase + "points", std::to_string(phasePoints_[i]));
    Line(out, phase + "share", Share(phasePoints_[i], points_));
  }
  Line(out, "unindexed.points", std::to_string(unindexed_));
  Line(out, "unindexed.share", Share(unindexed_, points_));
  Line(out, "other_phase_numbers.points", std::to_string(otherPhasePoints_));
  Line(out, "other_phase_numbers.share", Share(otherPhasePoints_, points_));
  const std::uint64_t indexed = points_ - unindexed_;
  if (indexed > 0) {
    Line(out, "indexed.mean_band_contrast",
         Number(static_cast<double>(bandContrastSum_) / static_cast<double>(indexed)));
  }
  if (madPoints_ > 0) Line(out, "indexed.mean_mad", Number(madSum_ / static_cast<double>(madPoints_)));
  return out;
}
