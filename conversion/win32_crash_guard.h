// What happens when a conversion crashes: a structured exception that nothing
// handles (an access violation, a division by zero, ...) raised while the run
// converts a project, typically inside the core library on a damaged
// project. Without a guard the process would vanish (or show the system's
// crash dialog) with its output half done and nothing said.
//
// With a guard, such an exception removes the run's incomplete file, is
// reported once through `report` (the console's error line, the window's
// error box), and ends the process with exit code 1 without going back to
// the run. That is the one way a crash is reported, and nothing is converted
// after it in this process, whatever the host does after other errors: the
// library's state is unknown once it has crashed. The output of the project
// keeps what it held (its temporary vanishes with the process).
//
// At other times (no project being converted) exceptions go where they went
// before the guard was made.
#pragma once

#include <windows.h>

#include <functional>

#include "conversion/run_crash.h"

class ConversionRun;

class CrashGuard {
 public:
  static constexpr UINT kExitCode = 1;

  // `report` runs on the thread that crashed, with the run stopped where it
  // stood; it must not throw (what it throws is ignored).
  using Report = std::function<void(const RunCrash&)>;

  // Made on the run's thread; guards while it lives (the newest guard acts).
  CrashGuard(ConversionRun& run, Report report);
  ~CrashGuard();
  CrashGuard(const CrashGuard&) = delete;
  CrashGuard& operator=(const CrashGuard&) = delete;

 private:
  static LONG WINAPI Filter(EXCEPTION_POINTERS* exception);

  ConversionRun& run_;
  Report report_;
  DWORD runThread_;
  LPTOP_LEVEL_EXCEPTION_FILTER previous_;
  CrashGuard* outer_;
};
