/*
 * Converts paths between their Unix and Windows forms, by text one way and through a function of
 * Wine's kernel32 the other, and starts Unix programs without waiting for them.
 */
#include "tests/support/wine_paths.h"

#include <windows.h>

#include "win32/win32_handle.h"

namespace fs = std::filesystem;

fs::path WindowsPathOfUnix(std::string unixPath) {
  for (char& c : unixPath) c = c == '/' ? '\\' : c;
  return fs::path("Z:" + unixPath);
}

std::string UnixPathOf(const fs::path& path) {
  using UnixName = char*(CDECL*)(const wchar_t*);
  const auto unixName = reinterpret_cast<UnixName>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (unixName == nullptr) return {};
  // Only the folder is looked up; the file name is added unchanged, so the file itself need not
  // exist.
  char* folder = unixName(path.parent_path().c_str());
  if (folder == nullptr) return {};
  const std::string name = std::string(folder) + "/" + path.filename().string();
  HeapFree(GetProcessHeap(), 0, folder);
  return name;
}

bool StartUnixProgram(const std::wstring& command) {
  // CreateProcessW may write into its command line, so it gets a copy.
  std::wstring line = command;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    return false;
  }
  const UniqueHandle thread(process.hThread), program(process.hProcess);
  return true;
}
