// The console converter's exit codes, as the user guide and --help give them.
#pragma once

enum ExitCode : int {
  kAllConverted = 0,
  kRunError = 1,
  kUsageError = 2,
  kStoppedOnMode = 3,
  kInterrupted = 130,
};
