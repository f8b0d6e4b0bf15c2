// Reading a map's figures back from its picture (NAME.ctf.png), for a
// summary of many maps that reads no .ctf file: the text chunk that
// map_figures.h writes before the pixels is found from the file's first
// bytes, and its lines become numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class FiguresScan {
  Found,     // the figures' chunk, whole, its CRC right: `text` holds its text
  NeedMore,  // the bytes end before the pixels or the file's end, or inside
             // the figures' chunk: read more of the file and scan again
  Absent,    // the pixels or the file's end came first, or a chunk's length
             // or the figures' CRC is wrong: the picture has no figures
  NotPng,    // not a PNG file
};

// Scans the chunks of a PNG file from `fileStart`, its first bytes (any
// number of them), for the uncompressed iTXt chunk of keyword
// kFiguresKeyword. Reads nothing outside the view, whatever the bytes.
FiguresScan FindFiguresText(std::string_view fileStart, std::string& text);

// How far into a picture a reader looks for its figures: this program
// writes them right after the image's header (a few KB), so a picture whose
// search still needs more bytes after its first MB is taken as one without
// figures, rather than read whole because a damaged length says so.
inline constexpr std::size_t kFiguresSearchLimit = std::size_t{1} << 20;

// A map's figures as a summary shows them.
struct SummaryFigures {
  std::int64_t xCells = 0, yCells = 0;
  double xStep = 0, yStep = 0;
  std::uint64_t points = 0;
  struct Phase {
    std::string name;  // UTF-8
    std::uint64_t points = 0;
    double share = 0;  // 0 to 1
  };
  std::vector<Phase> phases;                        // in the order of the map's list of phases
  double indexedShare = 0;                          // 1 - the unindexed share (from the counts); 0 for no points
  std::optional<double> meanBandContrast, meanMad;  // none when no point counts
};

// The figures of the lines of map_figures.h, or nullopt when they are not a
// map's figures (no grid or no point count, a number that does not parse).
// Names it does not know are left alone, for later versions.
std::optional<SummaryFigures> ParseFigures(std::string_view text);
