// A project's row of a summary, from what the run made of it and the files
// beside it: its .ctf file's size and time from the listing, the map's
// figures from its picture's first bytes. No .ctf file is ever read.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "summary/summary_csv.h"
#include "summary/summary_files.h"
#include "summary/summary_row.h"

// The figures the picture carries; nullopt when it is missing, unreadable,
// not a PNG file, or made without figures (by an earlier version).
std::optional<SummaryFigures> PictureFigures(SummaryFiles& files, std::u16string_view picture);

// The row of `project` (its full path), with the run's `status` and, for a
// failure, its `message`: its .ctf file's size and time, and its picture
// when there is one, without the figures.
SummaryRow SummaryRowWithoutFigures(std::u16string_view project, SummaryStatus status, std::u16string_view message,
                                    SummaryFiles& files);

// The same with the figures read from its picture.
SummaryRow SummaryRowOf(std::u16string_view project, SummaryStatus status, std::u16string_view message,
                        SummaryFiles& files);

// Writes the page `page` (FILE.html) and FILE.csv beside it (SummaryCsvPath). Throws
// OutputError for the first that cannot be written, with its path in
// `failedPath`; a page written before a failed CSV stays.
void WriteSummary(const std::vector<SummaryRow>& rows, std::u16string_view page, SummaryFiles& files,
                  std::u16string& failedPath);
