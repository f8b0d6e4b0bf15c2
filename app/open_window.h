// One window for many starts: Explorer starts the "Convert to CTF" verb once
// per selected file, and each start that finds an open window of this
// program (the same program file, run by the same user) hands its paths to
// that window and ends.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "win32/win32_handle.h"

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
  UniqueHandle mutex_;
  bool held_ = false;
};

// What became of a start's paths.
enum class HandOverResult {
  kTaken,      // an open window took them: this start ends
  kCancelled,  // the start that was to take them was cancelled by its user: this one ends as it did
  kNotTaken,   // no window took them: this start opens its own
};

// Hands the paths (full paths) to the open window of this program and user;
// a start without paths looks only for a start that asks the user to locate
// the core library (HandOverInbox), as it would ask too. Each window tried
// decides once (HandOverClaim): a busy window is waited for, up to minutes;
// a window that has reached its end is waited for until it has ended, and
// the next one is tried; a window that goes away meanwhile too.
HandOverResult HandToOpenWindow(const std::vector<std::wstring>& paths);
