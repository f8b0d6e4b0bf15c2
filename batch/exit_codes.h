// The console converter's exit codes, as the user guide and --help give them,
// and what a pass's end means in them: one mapping for the plain run and the
// converter process the watch starts (whose exit code the watch reports).
#pragma once

#include "batch/batch_pass.h"

enum ExitCode : int {
  kAllConverted = 0,
  kRunError = 1,
  kUsageError = 2,
  kStoppedOnMode = 3,
  kInterrupted = 130,
};

inline ExitCode ExitCodeFor(const BatchResult& result) {
  switch (result.ending) {
    case BatchResult::Ending::Done:
      return result.failed > 0 ? kRunError : kAllConverted;
    case BatchResult::Ending::Failed:
      return kRunError;
    case BatchResult::Ending::StoppedOnMode:
      return kStoppedOnMode;
    case BatchResult::Ending::Interrupted:
      return kInterrupted;
  }
  return kRunError;
}
