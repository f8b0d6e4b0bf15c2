// One window for many starts: Explorer starts the "Convert to CTF" verb once
// per selected file, and each start that finds an open window of this
// program (the same program file, run by the same user) hands its paths to
// that window and ends.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Held from the start until the window exists (or the program ends): starts
// made at the same moment wait for it, so that the first one's window is
// there to be found and no second window opens beside it.
class StartupLock {
 public:
  StartupLock();
  ~StartupLock();
  StartupLock(const StartupLock&) = delete;
  StartupLock& operator=(const StartupLock&) = delete;
  void Release();

 private:
  HANDLE mutex_ = nullptr;
  bool held_ = false;
};

// The open main window of this program file and user, or null.
HWND FindOpenWindow();

// Hands the paths (full paths) to the window; false when it did not take
// them (it closed meanwhile, or does not answer).
bool HandPathsTo(HWND window, const std::vector<std::wstring>& paths);
