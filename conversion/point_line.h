// One point line of a Channel Text File: the nine values the core library
// answers for a grid point, fetched in the file's column order, and their
// text (eleven columns, each followed by a tab, then CR LF). The run's
// thread fetches; the text may be made on any thread, with the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/core_library.h"
#include "numbers/number_forms.h"

struct PointValues {
  std::int32_t row = 0;
  std::int32_t column = 0;
  std::int32_t phase = 0;  // the library's whole answers; the low 8 bits are taken when formatting
  std::int32_t bands = 0;
  std::int32_t error = 0;
  double euler1 = 0;
  double euler2 = 0;
  double euler3 = 0;
  double mad = 0;
  std::int32_t bandContrast = 0;
  std::int32_t bandSlope = 0;
};

// What every point line of one project shares.
struct PointLineConstants {
  double xStep;
  double yStep;
};

// The longest point line: five integers, five fixed-significant values and
// one width form, each with its tab, and CR LF.
inline constexpr std::size_t kPointLineMax =
    5 * (kIntegerFormMax + 1) + 5 * (kSignificantFormMax + 1) + (kWidthFormMax + 1) + 2;

// The nine calls for the point at (row, column), one after another in the
// column order: Phase, Bands, Error, Euler1, Euler2, Euler3, MAD, BC, BS;
// their answers go straight into `point`.
void FetchPoint(CoreLibrary& library, ProjectHandle handle, std::int32_t row, std::int32_t column, std::int32_t xCells,
                PointValues& point);

// Writes the point's line at `out` (room for kPointLineMax bytes) and answers
// its length.
std::size_t FormatPointLine(const PointValues& point, const PointLineConstants& constants, char* out);
