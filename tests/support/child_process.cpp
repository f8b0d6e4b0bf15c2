/*
 * Runs a program for a test and gathers its exit code and output. Start opens the output files if
 * asked for and keeps the process handle; Finish waits on that handle, then reads the files back
 * from the folder Start remembered. Kill ends the process first and then goes through Finish. Once
 * Finish has dropped the handle, Running answers false and the destructor has nothing to end.
 */
#include "tests/support/child_process.h"

#include <gtest/gtest.h>

#include "tests/support/file_bytes.h"

namespace fs = std::filesystem;

namespace {

// Shared for writing too: a process the child started may outlive it for a
// moment with the child's handles (the emulated 32-bit Wine's desktop
// process, started for the picture's labels), and the next child's file
// must still be made.
UniqueHandle InheritableFile(const fs::path& path) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  UniqueHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                &inherit, CREATE_ALWAYS, 0, nullptr));
  EXPECT_TRUE(file) << "cannot make " << path << ": code " << GetLastError();
  return file;
}

}  // namespace

ChildProcess::~ChildProcess() {
  if (!Running()) return;
  TerminateProcess(process_->get(), 99);
  WaitForSingleObject(process_->get(), 120000);
}

bool ChildProcess::Start(const fs::path& program, const std::wstring& arguments, const fs::path& folder,
                         Streams streams) {
  folder_ = folder;
  const bool toFiles = streams == Streams::kFiles || streams == Streams::kFilesOwnConsole;
  const bool ownConsole = streams == Streams::kFilesOwnConsole || streams == Streams::kOwnConsole;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  if (toFiles) {
    out_.emplace(InheritableFile(folder / "stdout.txt"));
    err_.emplace(InheritableFile(folder / "stderr.txt"));
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ownConsole ? nullptr : GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out_->get();
    startup.hStdError = err_->get();
  }
  // The quotes keep a path with spaces as one argument. CreateProcessW may write into the command
  // line it is given, so this must be a modifiable buffer, not a literal.
  std::wstring commandLine = L"\"" + program.wstring() + L"\"";
  if (!arguments.empty()) commandLine += L" " + arguments;
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, streams != Streams::kNotRedirected,
                                      ownConsole ? CREATE_NEW_CONSOLE : 0, nullptr, folder.c_str(), &startup, &process);
  EXPECT_TRUE(started) << "CreateProcessW failed: " << GetLastError();
  if (!started) return false;
  process_.emplace(process.hProcess);
  thread_.emplace(process.hThread);
  processId_ = process.dwProcessId;
  return true;
}

bool ChildProcess::Running() const { return process_ && WaitForSingleObject(process_->get(), 0) == WAIT_TIMEOUT; }

DWORD ChildProcess::ExitCode(DWORD waitMs) const {
  // This value also comes back when no process is held, before Start or after Finish.
  DWORD code = STILL_ACTIVE;
  if (process_ && WaitForSingleObject(process_->get(), waitMs) == WAIT_OBJECT_0) {
    GetExitCodeProcess(process_->get(), &code);
  }
  return code;
}

ChildResult ChildProcess::Finish() {
  ChildResult result;
  if (process_) {
    EXPECT_EQ(WaitForSingleObject(process_->get(), 120000), WAIT_OBJECT_0) << "the program did not end";
    GetExitCodeProcess(process_->get(), &result.exitCode);
    process_.reset();
    thread_.reset();
  }
  // Start sets both files together, so testing one is enough. The test's own write handles are
  // closed before reading, as they would block a reader that does not share writing.
  if (out_) {
    out_.reset();
    err_.reset();
    result.out = ReadBytes(folder_ / "stdout.txt");
    result.err = ReadBytes(folder_ / "stderr.txt");
  }
  return result;
}

ChildResult ChildProcess::Kill(DWORD exitCode) {
  // TerminateProcess returns before the process is gone, so the wait in Finish is still needed.
  if (process_) TerminateProcess(process_->get(), exitCode);
  return Finish();
}

std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& prefix) {
  std::vector<std::string> lines;
  // For "ab\r\nc" the first line ends at 2 and the next starts at 4; "c" has no CR LF, so it ends
  // at the size, 5, and start becomes 7, which ends the loop. A closing CR LF adds no empty line.
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    if (line.starts_with(prefix)) lines.push_back(line.substr(prefix.size()));
    start = end + 2;
  }
  return lines;
}
