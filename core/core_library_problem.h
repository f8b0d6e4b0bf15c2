// Why the core library could not be bound, and how the console converter
// says so in one line (the window words it for its message, ui/).
#pragma once

#include <string>
#include <vector>

#include "core/core_library_search.h"

struct CoreLibraryProblem {
  // Empty when no library was found; else the file that was found but
  // cannot be used.
  std::u16string file;
  // Why that file cannot be used: "not a 32-bit library", "lacks the
  // operation PrjOpen", or the system's text.
  std::u16string cause;
  // Where the library was looked for (when none was found).
  std::vector<CoreLibraryPlace> lookedIn;

  bool NotFound() const { return file.empty(); }
};

// "the places A; B; the system's search path" as one list.
std::u16string PlacesText(const std::vector<CoreLibraryPlace>& places);

// The console converter's line, without its "vantorel-cli: " prefix.
std::u16string CoreLibraryProblemLine(const CoreLibraryProblem& problem);
