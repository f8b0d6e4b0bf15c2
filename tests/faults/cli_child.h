// vantorel-cli.exe started as a child process, as a user's script starts it:
// a copy beside the stand-in hklcore5.dll in a folder of its own, stdout and
// stderr redirected to files (so it writes UTF-8).
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"

struct CliResult {
  DWORD exitCode = 0;
  std::string out, err;
};

class CliChild {
 public:
  CliChild();
  ~CliChild();

  // Runs the build of the converter at `program` (a path the build gives)
  // instead of vantorel-cli from now on.
  void UseProgram(const std::string& program);

  // Runs the converter on the given paths (each quoted) and waits for it.
  CliResult Run(const std::vector<std::wstring>& projects);

  // Starts it without waiting, in a console of its own (so that a Ctrl+C can
  // be sent to it); Finish() waits and collects the result. With
  // `writesToItsConsole`, stdout and stderr are that console, as when a user
  // runs it in a console window (the result's texts are then empty).
  void Start(const std::vector<std::wstring>& projects, bool ownConsole, bool writesToItsConsole = false);
  DWORD ProcessId() const { return process_.dwProcessId; }
  bool Running() const;
  CliResult Finish();

 private:
  std::filesystem::path dir_;
  PROCESS_INFORMATION process_{};
  HANDLE out_ = nullptr, err_ = nullptr;
};

// UTF-8 of a wide string, as the converter writes paths to a file.
std::string Utf8(const std::wstring& text);
