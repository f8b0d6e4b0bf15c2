/*
 * Formats a run's times as one line of text and reads the environment setting that asks for them.
 */
#include "conversion/run_times.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

std::string RunTimesLine(const RunTimes& times) {
  char line[256];
  // The program never sets the C library's locale: "." is the separator.
  std::snprintf(line, sizeof line,
                "run times: library=%.3f formatting=%.3f writing=%.3f waiting=%.3f flush=%.3f picture=%.3f",
                times.library, times.formatting, times.writing, times.waiting, times.flush, times.picture);
  return line;
}

bool RunTimesWanted() {
  const char* setting = std::getenv("VANTOREL_RUN_TIMES");
  // Only the exact text 1 counts: unset, empty, "01" or "true" all answer false.
  return setting != nullptr && std::strcmp(setting, "1") == 0;
}
