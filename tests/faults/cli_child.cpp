/*
 * Prepares a private folder with the converter and the core library side by side, then starts the
 * converter there on the given paths. The constructor copies both files, so UseProgram replaces a
 * copy that already exists and must come before the start it is meant for. Run is Start followed
 * by Finish.
 */
#include "tests/faults/cli_child.h"

#include <cstdlib>

#include "tests/support/wine_paths.h"

namespace fs = std::filesystem;

CliChild::CliChild() {
  // A run as another user (read_only_output.sh) names a folder of copies
  // that user can read.
  const char* copies = std::getenv("VANTOREL_FAULT_PROGRAMS");
  const bool copied = copies != nullptr && *copies != '\0';
  fs::copy_file(
      copied ? WindowsPathOfUnix(std::string(copies) + "/vantorel-cli.exe") : WindowsPathOfUnix(VANTOREL_CLI_EXE),
      folder_.Path() / "vantorel-cli.exe");
  fs::copy_file(
      copied ? WindowsPathOfUnix(std::string(copies) + "/hklcore5.dll") : WindowsPathOfUnix(VANTOREL_STANDIN_DLL),
      folder_.Path() / "hklcore5.dll");
}

void CliChild::UseProgram(const std::string& program) {
  fs::copy_file(WindowsPathOfUnix(program), folder_.Path() / "vantorel-cli.exe", fs::copy_options::overwrite_existing);
}

ChildResult CliChild::Run(const std::vector<std::wstring>& paths) {
  Start(paths);
  return Finish();
}

void CliChild::Start(const std::vector<std::wstring>& paths, ChildProcess::Streams streams) {
  std::wstring arguments;
  // Quoted and parted by one space: a and b c become "a" "b c".
  for (const std::wstring& path : paths) arguments += (arguments.empty() ? L"\"" : L" \"") + path + L"\"";
  child_.Start(folder_.Path() / "vantorel-cli.exe", arguments, folder_.Path(), streams);
}
