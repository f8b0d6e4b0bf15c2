/*
 * Builds the run and its console host once, then takes the projects through a batch pass while a
 * crash guard and a busy mark last.
 */
#include "cli/win32_console_pass.h"

#include <utility>

#include "batch/exit_codes.h"
#include "conversion/run_crash.h"
#include "conversion/win32_crash_guard.h"

static_assert(static_cast<int>(CrashGuard::kExitCode) == kRunError);

ConsolePass::ConsolePass(int total, Settings settings) : run_(library_, codePage_), host_(stop_, total) {
  run_.SetPictures(settings.pictures);
  run_.SetTimed(settings.timed);
}

BatchResult ConsolePass::Run(std::vector<std::u16string> projects, BatchReport& report, bool keepGoing,
                             const Crashed& crashed) {
  BatchPass pass(run_, host_, report, keepGoing);
  const CrashGuard crashGuard(run_,
                              [&](const RunCrash& crash) { crashed(CrashFailureOf(crash, run_.Unremoved()), pass); });
  // Made after the guard, so it ends before it: idle is signalled again once the pass has
  // returned.
  const ConsoleStop::Busy busy(stop_);
  return pass.Run(std::move(projects));
}
