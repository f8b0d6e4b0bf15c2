// The summary's rows for a spreadsheet (FILE.csv beside FILE.html): UTF-8
// with a byte-order mark (so that spreadsheets read names beyond ASCII),
// fields separated by `,`, `.` decimals, quoted where needed (RFC 4180),
// CRLF line ends, one heading row; the page's columns and figures.
#pragma once

#include <string>
#include <vector>

#include "summary/summary_row.h"

std::string SummaryCsv(const std::vector<SummaryRow>& rows);
