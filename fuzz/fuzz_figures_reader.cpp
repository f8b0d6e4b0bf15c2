// Any bytes as the start of a picture's file, through the search for its
// figures' chunk and the reading of the figures' lines: no read may leave the
// bytes given (the sanitizers catch those, and libFuzzer hands over a buffer
// of exactly the input's size), and the answers must agree: a shorter start
// of the same file never finds what the whole does not.
//
// Input: the file's first bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "picture/map_figures_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string text;
  const FiguresScan whole = FindFiguresText(bytes, text);
  if (whole == FiguresScan::Found) (void)ParseFigures(text);

  std::string halfText;
  const FiguresScan half = FindFiguresText(bytes.substr(0, size / 2), halfText);
  const bool agrees = half == FiguresScan::NeedMore || (half == whole && halfText == text);
  if (!agrees) std::abort();

  // The bytes as the figures' lines themselves.
  if (const std::optional<SummaryFigures> figures = ParseFigures(bytes)) {
    if (figures->indexedShare < 0 || figures->indexedShare > 1) std::abort();
  }
  return 0;
}
