// A summary row's figures as text, one way for the page and the CSV file
// alike, so that a spreadsheet shows what the page shows: `.` decimals
// whatever the locale, shares in percent with one decimal.
#pragma once

#include <cstdint>
#include <string>

#include "summary/summary_row.h"

// "Converted", "Up to date", "Failed", "Crashed", "Stopped", "Waiting".
const char* StatusText(SummaryStatus status);

// At most 6 significant digits, as the figures are stored: "0.5", "1e-05".
std::string FigureText(double value);

// "75.0" for 0.75 (with no `%`).
std::string PercentText(double share);

// The mean band contrast with one decimal, the mean MAD with three.
std::string BandContrastText(double mean);
std::string MadText(double mean);

// Each phase's name and share: "Iron bcc 75.0%; Iron fcc 20.1%".
std::string PhasesText(const SummaryFigures& figures);

// A file's size for the eye: "812 bytes", "12.3 KB", "4.0 MB", "1.2 GB"
// (1024 bytes a KB, as Explorer counts them).
std::string SizeText(std::uint64_t bytes);

// UTF-8 that is valid whatever the bytes: each invalid sequence becomes
// U+FFFD (a phase's name is read from a file).
std::string ValidUtf8(std::string_view text);
