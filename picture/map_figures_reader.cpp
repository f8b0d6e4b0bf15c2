/*
 * Gets the figures back out of a PNG in two independent steps. FindFiguresText walks the chunks
 * from the signature on and copies out the text of the matching one; it keeps nothing between
 * calls, so a caller that is told to read more passes the file's start again, longer. ParseFigures
 * then splits that text into lines and fills a SummaryFigures, with the ParseWhole overloads
 * picked by the type of the field being filled.
 */
#include "picture/map_figures_reader.h"

#include <zlib.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <map>

#include "picture/map_figures.h"

namespace {

constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
// A chunk's length as PNG allows it (2^31 - 1 at most).
constexpr std::uint32_t kLargestChunk = 0x7FFFFFFF;

// The caller makes sure that four bytes follow `at`. Most significant byte first: 00 00 01 02
// gives 258. The cast keeps bytes from 0x80 up from being sign-extended over the others.
std::uint32_t BigEndian(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// The text of an iTXt chunk's data when it is the figures' chunk,
// uncompressed; nullopt else.
std::optional<std::string_view> FiguresOfTextChunk(std::string_view data) {
  const std::size_t keywordEnd = data.find('\0');
  if (keywordEnd == std::string_view::npos || data.substr(0, keywordEnd) != kFiguresKeyword) return std::nullopt;
  // The keyword's end, then the compression flag and method.
  std::size_t at = keywordEnd + 1;
  // The keyword's zero byte was found inside the data, so `at` is at most the size and the
  // subtraction can't wrap. A flag other than 0 means compressed text, which is not read here; the
  // method byte is stepped over unread.
  if (data.size() - at < 2 || data[at] != '\0') return std::nullopt;
  at += 2;
  // The language tag and the translated keyword, each ended by a zero byte.
  for (int field = 0; field < 2; ++field) {
    const std::size_t end = data.find('\0', at);
    if (end == std::string_view::npos) return std::nullopt;
    at = end + 1;
  }
  // `at` may equal the size here, which gives an empty text rather than an error.
  return data.substr(at);
}

}  // namespace

// `text` is written only when the result is Found; on every other result it keeps what it held.
FiguresScan FindFiguresText(std::string_view fileStart, std::string& text) {
  if (fileStart.size() < kSignature.size()) {
    // A start shorter than the signature, even an empty one, may still become a PNG as long as it
    // agrees so far.
    return kSignature.substr(0, fileStart.size()) == fileStart ? FiguresScan::NeedMore : FiguresScan::NotPng;
  }
  if (fileStart.substr(0, kSignature.size()) != kSignature) return FiguresScan::NotPng;
  // Every position and end is a 64-bit count, so that no length overflows it
  // in a 32-bit program.
  std::uint64_t at = kSignature.size();
  const std::uint64_t size = fileStart.size();
  for (;;) {
    // `at` never passes `size` here, as the check at the loop's end sees to it, so this difference
    // can't wrap. Eight bytes hold the length and the type.
    if (size - at < 8) return FiguresScan::NeedMore;
    const std::uint32_t length = BigEndian(fileStart, static_cast<std::size_t>(at));
    if (length > kLargestChunk) return FiguresScan::Absent;
    const std::string_view type = fileStart.substr(static_cast<std::size_t>(at) + 4, 4);
    if (type == "IDAT" || type == "IEND") return FiguresScan::Absent;
    // For example, a first chunk at 8 with 13 bytes of data ends at 8 + 12 + 13 = 33, where the
    // next one starts.
    const std::uint64_t end = at + 12 + length;  // length, type, data, CRC
    if (type == "iTXt") {
      // Only a text chunk has to be in the view whole; others are skipped by their length alone.
      // This check also keeps the reads of data and CRC below inside the view.
      if (end > size) return FiguresScan::NeedMore;
      const std::string_view data = fileStart.substr(static_cast<std::size_t>(at) + 8, length);
      if (const std::optional<std::string_view> figures = FiguresOfTextChunk(data)) {
        const std::string_view typeAndData =
            fileStart.substr(static_cast<std::size_t>(at) + 4, length + std::size_t{4});
        const uLong crc = crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(typeAndData.data()),
                                static_cast<uInt>(typeAndData.size()));
        // The CRC covers the type and the data but not the length, and is stored in the chunk's
        // last four bytes.
        if (crc != BigEndian(fileStart, static_cast<std::size_t>(end) - 4)) return FiguresScan::Absent;
        text.assign(figures->data(), figures->size());
        return FiguresScan::Found;
      }
    }
    // Each turn moves on by at least 12 bytes, so the loop ends even when every length is 0.
    at = end;
    if (at > size) return FiguresScan::NeedMore;
  }
}

namespace {

bool ParseWhole(std::string_view text, std::int64_t& value) {
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end pointer must reach the end of the text, so "300x" fails, as do an empty text and a
  // number out of range. A negative number parses but is refused.
  return result.ec == std::errc() && result.ptr == text.data() + text.size() && value >= 0;
}

bool ParseWhole(std::string_view text, std::uint64_t& value) {
  // For an unsigned type from_chars takes no minus sign, so "-1" fails without a check of its own.
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// A finite number.
bool ParseWhole(std::string_view text, double& value) {
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size() && std::isfinite(value);
}

bool ParseWhole(std::string_view text, std::optional<double>& value) {
  double number = 0;
  // `number` is a plain double, so this calls the overload above and not itself. The optional
  // stays as it was on failure.
  if (!ParseWhole(text, number)) return false;
  value = number;
  return true;
}

bool ParseShare(std::string_view text, double& value) { return ParseWhole(text, value) && value >= 0 && value <= 1; }

// "phase.N.what": N (1 and up) and what.
bool PhaseKey(std::string_view name, std::uint64_t& number, std::string_view& what) {
  // "phase.2.share" gives number 2 and what "share"; "phase.2" has no second dot and is no phase
  // key. `what` views the caller's text and is set only on success.
  constexpr std::string_view kPrefix = "phase.";
  if (name.substr(0, kPrefix.size()) != kPrefix) return false;
  name.remove_prefix(kPrefix.size());
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos || !ParseWhole(name.substr(0, dot), number) || number == 0) return false;
  what = name.substr(dot + 1);
  return true;
}

}  // namespace

// Lines may come in any order, and a repeated name replaces the earlier value. One bad value under
// a known name discards the whole text, while lines without '=' and unknown names are passed over.
std::optional<SummaryFigures> ParseFigures(std::string_view text) {
  SummaryFigures figures;
  bool hasXCells = false, hasYCells = false, hasPoints = false;
  std::optional<double> unindexedShare;
  std::optional<std::uint64_t> unindexedPoints;
  // Ordered by phase number, so the list comes out in that order however the lines are arranged,
  // and a huge number costs one entry rather than a huge vector.
  std::map<std::uint64_t, SummaryFigures::Phase> phases;
  while (!text.empty()) {
    const std::size_t lineEnd = text.find('\n');
    // A last line without a line feed is taken too: substr with npos runs to the end.
    std::string_view line = text.substr(0, lineEnd);
    text.remove_prefix(lineEnd == std::string_view::npos ? text.size() : lineEnd + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The split is at the first '=', so a phase name may itself contain one.
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view name = line.substr(0, equals);
    const std::string_view value = line.substr(equals + 1);
    bool parsed = true;
    std::uint64_t phase = 0;
    std::string_view what;
    if (name == "xcells") {
      parsed = hasXCells = ParseWhole(value, figures.xCells);
    } else if (name == "ycells") {
      parsed = hasYCells = ParseWhole(value, figures.yCells);
    } else if (name == "xstep") {
      parsed = ParseWhole(value, figures.xStep);
    } else if (name == "ystep") {
      parsed = ParseWhole(value, figures.yStep);
    } else if (name == "points") {
      parsed = hasPoints = ParseWhole(value, figures.points);
    } else if (name == "unindexed.share") {
      double share = 0;
      parsed = ParseShare(value, share);
      unindexedShare = share;
    } else if (name == "unindexed.points") {
      std::uint64_t points = 0;
      parsed = ParseWhole(value, points);
      unindexedPoints = points;
    } else if (name == "indexed.mean_band_contrast") {
      parsed = ParseWhole(value, figures.meanBandContrast);
    } else if (name == "indexed.mean_mad") {
      parsed = ParseWhole(value, figures.meanMad);
    } else if (PhaseKey(name, phase, what)) {
      // An entry is made only for the three known words; another word after the number leaves the
      // map untouched and still counts as parsed.
      if (what == "name") {
        phases[phase].name = std::string(value);
      } else if (what == "points") {
        parsed = ParseWhole(value, phases[phase].points);
      } else if (what == "share") {
        parsed = ParseShare(value, phases[phase].share);
      }
    }
    if (!parsed) return std::nullopt;
  }
  // Either form of the unindexed figure will do, as the indexed share can be had from both.
  if (!hasXCells || !hasYCells || !hasPoints || (!unindexedShare && !unindexedPoints)) return std::nullopt;
  // Keeps the unsigned subtraction below from wrapping.
  if (unindexedPoints && *unindexedPoints > figures.points) return std::nullopt;
  for (auto& [number, phase] : phases) figures.phases.push_back(std::move(phase));
  // With 60000 points and 15000 unindexed this gives 45000 / 60000 = 0.75. Without points the
  // share keeps its default of 0 and nothing is divided by zero.
  if (figures.points > 0) {
    // From the counts where they are given: exact, where the stored share
    // has 6 digits.
    figures.indexedShare =
        unindexedPoints ? static_cast<double>(figures.points - *unindexedPoints) / static_cast<double>(figures.points)
                        : 1 - *unindexedShare;
  }
  return figures;
}
