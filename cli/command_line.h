// The console converter's command line: `vantorel-cli [--] PROJECT...`.
#pragma once

#include <string>
#include <vector>

struct CommandLine {
  enum class Action { Convert, Help, UsageError };
  Action action = Action::UsageError;
  std::vector<std::u16string> projects;  // as given; made full by the caller
  std::u16string problem;                // for UsageError
};

// `arguments` excludes the program name.
CommandLine ParseCommandLine(const std::vector<std::u16string>& arguments);

std::u16string UsageText();
