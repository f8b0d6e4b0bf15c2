#include "tests/faults/cli_child.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>

#include "tests/support/file_bytes.h"
#include "tests/support/wine_paths.h"

namespace fs = std::filesystem;

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
  return bytes;
}

CliChild::CliChild() {
  static std::atomic<int> counter{0};
  dir_ = fs::temp_directory_path() /
         (L"vantorel-fault-cli-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(counter++));
  fs::remove_all(dir_);
  fs::create_directories(dir_);
  // A run as another user (read_only_output.sh) names a folder of copies
  // that user can read.
  const char* copies = std::getenv("VANTOREL_FAULT_PROGRAMS");
  const bool copied = copies != nullptr && *copies != '\0';
  fs::copy_file(
      copied ? WindowsPathOfUnix(std::string(copies) + "/vantorel-cli.exe") : WindowsPathOfUnix(VANTOREL_CLI_EXE),
      dir_ / "vantorel-cli.exe");
  fs::copy_file(
      copied ? WindowsPathOfUnix(std::string(copies) + "/hklcore5.dll") : WindowsPathOfUnix(VANTOREL_STANDIN_DLL),
      dir_ / "hklcore5.dll");
}

CliChild::~CliChild() {
  if (process_.hProcess != nullptr) {
    TerminateProcess(process_.hProcess, 99);
    Finish();
  }
  // Wine may hold the program file for a moment after the process ended.
  for (int attempt = 0; attempt < 200; ++attempt) {
    std::error_code error;
    fs::remove_all(dir_, error);
    if (!error) break;
    Sleep(10);
  }
}

void CliChild::UseProgram(const std::string& program) {
  fs::copy_file(WindowsPathOfUnix(program), dir_ / "vantorel-cli.exe", fs::copy_options::overwrite_existing);
}

CliResult CliChild::Run(const std::vector<std::wstring>& projects) {
  Start(projects, false);
  return Finish();
}

void CliChild::Start(const std::vector<std::wstring>& projects, bool ownConsole, bool writesToItsConsole) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  out_ =
      CreateFileW((dir_ / "stdout.txt").c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
  err_ =
      CreateFileW((dir_ / "stderr.txt").c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = ownConsole && writesToItsConsole ? 0 : STARTF_USESTDHANDLES;
  startup.hStdInput = ownConsole ? nullptr : GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = out_;
  startup.hStdError = err_;
  std::wstring commandLine = L"\"" + (dir_ / "vantorel-cli.exe").wstring() + L"\"";
  for (const std::wstring& project : projects) commandLine += L" \"" + project + L"\"";
  const DWORD flags = ownConsole ? CREATE_NEW_CONSOLE : 0;
  const BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, flags, nullptr, dir_.c_str(),
                                      &startup, &process_);
  EXPECT_TRUE(started) << "CreateProcessW failed: " << GetLastError();
  if (!started) process_ = {};
}

bool CliChild::Running() const {
  return process_.hProcess != nullptr && WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT;
}

CliResult CliChild::Finish() {
  CliResult result;
  if (process_.hProcess != nullptr) {
    // A bound on a hang, not a measure of speed.
    EXPECT_EQ(WaitForSingleObject(process_.hProcess, 120000), WAIT_OBJECT_0) << "the converter did not end";
    GetExitCodeProcess(process_.hProcess, &result.exitCode);
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
    process_ = {};
  }
  if (out_ != nullptr) CloseHandle(out_);
  if (err_ != nullptr) CloseHandle(err_);
  out_ = err_ = nullptr;
  result.out = ReadBytes(dir_ / "stdout.txt");
  result.err = ReadBytes(dir_ / "stderr.txt");
  return result;
}
