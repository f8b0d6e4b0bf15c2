// One project of a summary page: what the run made of it, its files and
// the figures of its map.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "picture/map_figures_reader.h"

enum class SummaryStatus {
  Converted,  // converted by this run
  UpToDate,   // left as it was (--update)
  Failed,
  Crashed,
  Stopped,
  Waiting,  // a watch's project not converted yet
};

struct SummaryRow {
  std::u16string project;  // the project's full Windows path (C:\a\b.cpr, \\server\share\x.cpr, \\?\C:\...)
  SummaryStatus status = SummaryStatus::Converted;
  std::u16string message;                 // a failure's text; empty else
  std::u16string text;                    // the .ctf file's full path
  std::optional<std::uint64_t> textSize;  // when the .ctf file exists
  std::u16string textTime;                // its last write as local time "2026-12-18 07:21:49"; empty when none
  std::u16string picture;                 // the full path of NAME.ctf.png when it exists; empty else
  std::optional<SummaryFigures> figures;
};
