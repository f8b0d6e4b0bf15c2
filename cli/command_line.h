// The console converter's command line:
// `vantorel-cli [--update] [--keep-going] [--dry-run] [--core-library PATH]
// [--] PROJECT...`, where a project may also be a folder or a wildcard
// (expanded by the caller).
#pragma once

#include <optional>
#include <string>
#include <vector>

struct CommandLine {
  enum class Action { Convert, Help, Version, UsageError };
  Action action = Action::UsageError;
  std::vector<std::u16string> projects;  // as given; expanded and made full by the caller
  bool update = false;                   // --update: skip projects whose output is up to date
  bool keepGoing = false;                // --keep-going: a project that fails is reported, the run goes on
  bool dryRun = false;                   // --dry-run: list the projects a run would convert, convert none
  std::u16string problem;                // for UsageError
  // --core-library: hklcore5.dll or its folder.
  std::optional<std::u16string> coreLibrary;
};

// `arguments` excludes the program name.
CommandLine ParseCommandLine(const std::vector<std::u16string>& arguments);

std::u16string UsageText();
