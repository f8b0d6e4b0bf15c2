// The console converter's command line:
// `vantorel-cli [--update] [--keep-going] [--dry-run] [--picture] [--summary FILE.html]
// [--core-library PATH] [--] PROJECT...`, where a project may also be a folder or a wildcard
// (expanded by the caller), or
// `vantorel-cli --watch [--settle SECONDS] [--rescan SECONDS] [--stall SECONDS]
// [--retry SECONDS] [--picture] [--summary FILE.html] [--core-library PATH] [--] FOLDER...`. The watch starts the
// converter as `vantorel-cli --watch-converter --core-library FILE` for each set of finished projects, which it reads
// from the standard input.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct CommandLine {
  enum class Action { Convert, Watch, WatchConverter, Help, Version, UsageError };
  Action action = Action::UsageError;
  std::vector<std::u16string> projects;  // as given; expanded and made full by the caller
  bool update = false;                   // --update: skip projects whose output is up to date
  bool keepGoing = false;                // --keep-going: a project that fails is reported, the run goes on
  bool dryRun = false;                   // --dry-run: list the projects a run would convert, convert none
  bool picture = false;                  // --picture: each project also gets NAME.ctf.png
  // --summary: the page of the run's projects (FILE.html, with FILE.csv
  // beside it), as given; it implies --picture.
  std::optional<std::u16string> summary;
  std::u16string problem;  // for UsageError
  // --core-library: hklcore5.dll or its folder.
  std::optional<std::u16string> coreLibrary;
  // --watch: the folders are in `projects`; how long a project's files must
  // be quiet, and how often every folder is looked through (seconds).
  int settleSeconds = 30;
  int rescanSeconds = 300;
  // How long a conversion may tell no progress before it is ended, and the
  // first pause before a project whose failure was not its own is tried
  // again (seconds).
  int stallSeconds = 600;
  int retrySeconds = 60;
};

// `arguments` excludes the program name.
CommandLine ParseCommandLine(const std::vector<std::u16string>& arguments);

std::u16string UsageText();
