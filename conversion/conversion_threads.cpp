/*
 * Settles a thread count between 1 and kMaximumThreads from the processor count, which a setting
 * that parses completely as an int replaces.
 */
#include "conversion/conversion_threads.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "conversion/point_line_pipeline.h"

int ConversionThreads(const char* setting, unsigned processors) {
  int count = processors > 0 ? static_cast<int>(processors < kMaximumThreads ? processors : kMaximumThreads) : 1;
  if (setting != nullptr) {
    int value = 0;
    const char* end = setting + std::strlen(setting);
    const auto [ptr, ec] = std::from_chars(setting, end, value);
    // "8x", empty or overflowing text keeps the processor count; "-3" parses and is raised to 1
    // below.
    if (ec == std::errc() && ptr == end && ptr != setting) count = value;
  }
  return count < 1 ? 1 : count > kMaximumThreads ? kMaximumThreads : count;
}

int ConversionThreadsFromEnvironment() {
  return ConversionThreads(std::getenv("VANTOREL_THREADS"), std::thread::hardware_concurrency());
}
