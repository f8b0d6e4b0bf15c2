// vantorel-cli.exe started as a child process, as a user's script starts it:
// a copy beside the stand-in hklcore5.dll in a folder of its own, stdout and
// stderr redirected to files (so it writes UTF-8).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/temporary_folder.h"

class CliChild {
 public:
  CliChild();

  // Runs the build of the converter at `program` (a path the build gives)
  // instead of vantorel-cli from now on.
  void UseProgram(const std::string& program);

  // Runs the converter on the given paths (each quoted) and waits for it.
  ChildResult Run(const std::vector<std::wstring>& paths);

  // Starts it without waiting (in a console of its own, for one, so that a
  // Ctrl+C can be sent to it); Finish() waits and collects the result.
  void Start(const std::vector<std::wstring>& paths, ChildProcess::Streams streams = ChildProcess::Streams::kFiles);
  DWORD ProcessId() const { return child_.ProcessId(); }
  bool Running() const { return child_.Running(); }
  // Ends it at once, as End task or a scheduled task's time limit does
  // (TerminateProcess with kKilledExitCode), and collects the result.
  static constexpr DWORD kKilledExitCode = 9;
  ChildResult Kill() { return child_.Kill(kKilledExitCode); }
  ChildResult Finish() { return child_.Finish(); }

 private:
  TemporaryFolder folder_{"fault-cli"};
  ChildProcess child_;
};
