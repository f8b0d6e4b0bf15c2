// The summary's rows for a spreadsheet (FILE.csv beside FILE.html): UTF-8
// with a byte-order mark (so that spreadsheets read names beyond ASCII),
// fields separated by `,`, `.` decimals, quoted where needed (RFC 4180),
// CRLF line ends, one heading row; the page's figures, as the page shows
// them (shares in percent with one decimal, the means rounded alike), with
// the grid and the step in a column per axis and the .ctf's size in bytes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "summary/summary_row.h"

std::string SummaryCsv(const std::vector<SummaryRow>& rows);

// The CSV file beside a page: its name with the extension replaced by
// ".csv" ("C:\maps\night.html" gives "C:\maps\night.csv"), or ".csv" added
// to a name without one.
std::u16string SummaryCsvPath(std::u16string_view pagePath);
