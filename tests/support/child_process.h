// A program started as a child process, as a user's script, Explorer or a
// scheduled task starts it; waited for within a bound and judged by its exit
// code and, for a console program, what it wrote (its stdout and stderr go to
// files, so that it writes UTF-8).
#pragma once

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "win32/win32_handle.h"

struct ChildResult {
  DWORD exitCode = 0;
  std::string out, err;  // empty unless they went to files
};

class ChildProcess {
 public:
  // Where the child's standard streams go.
  enum class Streams {
    kFiles,            // stdout.txt and stderr.txt in its folder; stdin is the test's own
    kFilesOwnConsole,  // the same, in a console of its own (that a Ctrl+C can be sent to)
    kOwnConsole,       // a console of its own, which it writes to (as in a console window)
    kNotRedirected,    // as they are, and no handle inherited (a window program)
  };

  ChildProcess() = default;
  // A child still running is ended (exit code 99) and waited for.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts `program` with `arguments` (the command line after the program's
  // quoted path) in `folder`. False, and a test failure, when it cannot.
  bool Start(const std::filesystem::path& program, const std::wstring& arguments, const std::filesystem::path& folder,
             Streams streams = Streams::kFiles);
  bool Running() const;
  DWORD ProcessId() const { return processId_; }
  // The exit code once it has ended, waiting up to `waitMs`; STILL_ACTIVE if
  // it has not.
  DWORD ExitCode(DWORD waitMs) const;
  // Waits until it ends (a test failure after two minutes: a bound on a
  // hang, not a measure of speed) and collects what it left.
  ChildResult Finish();
  // Ends it at once, as End task or a scheduled task's time limit does, and
  // collects what it left.
  ChildResult Kill(DWORD exitCode);

 private:
  std::optional<UniqueHandle> process_, thread_, out_, err_;
  DWORD processId_ = 0;
  std::filesystem::path folder_;
};

// The lines of a child's output (each ended by CR LF) that start with
// `prefix`, without it, in order.
std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& prefix);
