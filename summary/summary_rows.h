// A project's row of a summary, from what the run made of it and the files
// beside it: its .ctf file's size and time from the listing, the map's
// figures from its picture's first bytes. No .ctf file is ever read.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "summary/figures_cache.h"
#include "summary/summary_csv.h"
#include "summary/summary_files.h"
#include "summary/summary_row.h"

// The text of the figures the picture carries (picture/map_figures.h);
// nullopt when it is missing, unreadable, not a PNG file, or made without
// figures (by an earlier version).
std::optional<std::string> PictureFiguresText(SummaryFiles& files, std::u16string_view picture);

// The same, as numbers; nullopt also when the text is not a map's figures.
std::optional<SummaryFigures> PictureFigures(SummaryFiles& files, std::u16string_view picture);

// The figures' texts of many pictures, read on up to `threads` threads at
// once, so that a share's round trips overlap. `files`' ReadStart must allow
// calls from several threads at once.
std::vector<std::optional<std::string>> PicturesFiguresTexts(SummaryFiles& files,
                                                             const std::vector<std::u16string>& pictures,
                                                             unsigned threads);

// The row of `project` (its full path), with the run's `status` and, for a
// failure, its `message`: its .ctf file's size and time, and its picture
// when there is one (with its size and last write in `picture`), without
// the figures.
SummaryRow SummaryRowWithoutFigures(std::u16string_view project, SummaryStatus status, std::u16string_view message,
                                    SummaryFiles& files, std::optional<SummaryFiles::Facts>* picture = nullptr);

// The same with the figures its picture carries: those `cache` knows of
// that version of the picture, or read from it (and kept in `cache`).
SummaryRow SummaryRowOf(std::u16string_view project, SummaryStatus status, std::u16string_view message,
                        SummaryFiles& files, FiguresCache* cache = nullptr);

// Writes the page `page` (FILE.html), FILE.csv beside it (SummaryCsvPath)
// and, when given, the figures' `cache` (FiguresCachePath). Throws
// OutputError for the first that cannot be written, with its path in
// `failedPath`; what was written before it stays.
void WriteSummary(const std::vector<SummaryRow>& rows, std::u16string_view page, SummaryFiles& files,
                  std::u16string& failedPath, const FiguresCache* cache = nullptr);
