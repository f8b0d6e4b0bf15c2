// One pass of the console converter over its projects with the bound core
// library: the conversion run, its console host, the batch pass and the
// guard that reports a crash of the core library, set up in one place for
// the plain run and for the watch's converter, which differ only in what
// they report and whether they go on past failures.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "batch/batch_pass.h"
#include "cli/win32_console_run_host.h"
#include "cli/win32_console_stop.h"
#include "conversion/conversion_run.h"
#include "conversion/win32_ansi_code_page.h"
#include "core/linked_core_library.h"

class ConsolePass {
 public:
  struct Settings {
    bool pictures = false;
    bool timed = false;  // the run times on stderr (VANTOREL_RUN_TIMES)
  };
  // `total`: the projects of the pass, for the progress line.
  ConsolePass(int total, Settings settings);
  ConsolePass(const ConsolePass&) = delete;
  ConsolePass& operator=(const ConsolePass&) = delete;

  // For what the caller adds to the host before the pass (the watch's
  // progress and stop) and for reports that clear its progress line.
  ConsoleRunHost& Host() { return host_; }

  // A crash of the core library, told with its project's failure and the
  // pass as it stood; the process then ends with the crash guard's exit
  // code, as the library may no longer work. Runs on the crashed thread and
  // must not throw.
  using Crashed = std::function<void(const ProjectFailure& failure, const BatchPass& pass)>;

  // Converts `projects`, telling `report`; `keepGoing` as for BatchPass.
  BatchResult Run(std::vector<std::u16string> projects, BatchReport& report, bool keepGoing, const Crashed& crashed);

 private:
  LinkedCoreLibrary library_;
  const Win32AnsiCodePage codePage_;
  ConversionRun run_;
  ConsoleStop stop_;
  ConsoleRunHost host_;
};
