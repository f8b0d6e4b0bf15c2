// vantorel-make-project OUTPUT [--cols N] [--rows N] [--phases N] [--seed N]
//                       [--binary] [--step X]
// Writes a synthetic orientation map as a project file.
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "project_output.h"
#include "standin/value_parsing.h"

namespace {

// The ranges and defaults told here repeat the checks in main and the initial values in
// ProjectSettings, so they must change together.
constexpr const char* kUsage =
    "usage: vantorel-make-project OUTPUT.cpr [--cols N] [--rows N] [--phases N] [--seed N]\n"
    "                             [--binary] [--step X]\n"
    "Writes a synthetic orientation map (grains with random orientations, unindexed\n"
    "points along grain boundaries) as a project file for the stand-in core library.\n"
    "  --cols N, --rows N  grid size (default 100 x 80; at most 2147483647 points)\n"
    "  --phases N          number of phases, 1 to 1000 (default 1)\n"
    "  --seed N            seed of the map; the same seed gives the same files (default 1)\n"
    "  --binary            points in a binary file beside the project (OUTPUT with .bin)\n"
    "  --step X            grid step in micrometres (default 0.5)\n";

// Gives exit code 2 for a bad command line, which main passes on; a failed write gives 1, so a
// script can tell the two apart.
int UsageError(const std::string& message) {
  std::fprintf(stderr, "vantorel-make-project: %s\n%s", message.c_str(), kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  ProjectSettings settings;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // Takes the next argument as the option's value and moves i past it, so the loop does not read
    // it again as an option or a path. Null when the option is the last argument, which each use
    // tests before parsing.
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--binary") {
      settings.binary = true;
    } else if (arg == "--cols" || arg == "--rows" || arg == "--phases") {
      const char* text = value();
      auto number = text ? standin::ParseInt32(text) : std::nullopt;
      // Zero passes here for all three options; --phases 0 is refused after the loop, while zero
      // columns or rows gives a project without points.
      if (!number || *number < 0) return UsageError(std::string(arg) + " needs a whole number >= 0");
      (arg == "--cols" ? settings.cols : arg == "--rows" ? settings.rows : settings.phases) = *number;
    } else if (arg == "--seed") {
      const char* text = value();
      std::uint64_t seed = 0;
      auto end = text ? text + std::strlen(text) : nullptr;
      // Parsing must stop exactly at the end: "12x" stops at the x and is refused. An empty text
      // also stops at its end, so it needs the separate test.
      if (!text || std::from_chars(text, end, seed).ptr != end || *text == '\0')
        return UsageError("--seed needs a whole number");
      settings.seed = seed;
    } else if (arg == "--step") {
      const char* text = value();
      auto step = text ? standin::ParseFloat64(text) : std::nullopt;
      // Written as !(*step > 0) so that a NaN, which compares false with everything, is refused
      // too.
      if (!step || !(*step > 0) || *step > 1e6) return UsageError("--step needs a positive number");
      settings.step = *step;
    } else if (arg.starts_with("-") && arg.size() > 1) {
      return UsageError("unknown option " + std::string(arg));
    } else if (settings.path.empty()) {
      settings.path = arg;
    } else {
      return UsageError("more than one output path");
    }
  }
  if (settings.path.empty()) return UsageError("no output path");
  if (settings.phases < 1 || settings.phases > 1000) return UsageError("--phases must be 1 to 1000");
  // Point indices are 32-bit: row x XCells + column must fit.
  if (static_cast<std::int64_t>(settings.cols) * settings.rows > INT32_MAX)
    return UsageError("more than 2147483647 points");
  // The product alone would let a long thin grid through: 2000000 x 1 fits in 32 bits but is
  // refused here.
  if (settings.cols > 1000000 || settings.rows > 1000000) return UsageError("--cols and --rows are at most 1000000");

  // No file is opened before this call, so a refused command line leaves existing files as they
  // were.
  std::string error = WriteProject(settings);
  if (!error.empty()) {
    std::fprintf(stderr, "vantorel-make-project: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
