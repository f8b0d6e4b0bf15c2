/*
 * Empties and makes the folder at construction, and at destruction retries the removal with up to
 * two seconds of pauses.
 */
#include "tests/support/temporary_folder.h"

#include <windows.h>

#include <atomic>
#include <string>

#include "tests/support/remove_tree.h"

namespace fs = std::filesystem;

TemporaryFolder::TemporaryFolder(std::string_view purpose, Naming naming) {
  static std::atomic<int> made{0};
  std::wstring name = L"vantorel-" + fs::path(purpose).wstring();
  if (naming == Naming::kOwn) name += L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(made++);
  path_ = fs::temp_directory_path() / name;
  // Process ids are used again, so even an own name may belong to a folder left by an earlier run.
  RemoveTree(path_);
  fs::create_directories(path_);
}

TemporaryFolder::~TemporaryFolder() {
  // Wine may hold a program file for a moment after its process ended.
  for (int attempt = 0; attempt < 200 && !RemoveTree(path_); ++attempt) Sleep(10);
}
