// A window's progress on its taskbar button. Behind this interface so that
// tests can see the calls; where the system has no taskbar interface (some
// systems, Wine) the window gets one that does nothing.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

namespace winui {

class TaskbarProgress {
 public:
  virtual ~TaskbarProgress() = default;
  // The normal (green) state, `completed` of `total`.
  virtual void SetProgress(std::uint64_t completed, std::uint64_t total) = 0;
  // The error (red) state, keeping the position.
  virtual void SetError() = 0;
  // No progress shown on the button.
  virtual void Clear() = 0;
};

// The taskbar's own interface (ITaskbarList3) for `window`, or one that does
// nothing when the system does not offer it.
std::unique_ptr<TaskbarProgress> MakeTaskbarProgress(HWND window);

}  // namespace winui
