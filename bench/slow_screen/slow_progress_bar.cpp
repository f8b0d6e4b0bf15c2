// Makes every move of the window's progress bar take 30 ms, as a slow video
// driver, a remote desktop session or an emulated machine makes a round of
// the window's events cost more than the run's interval between rounds. The
// run moves the bar once per round, so every round is slow; the benchmark
// shows that the points between rounds still run at full speed.
//
// Linked into the window program for the benchmark only: a hook made before
// the program starts subclasses every progress bar the thread creates.
#include <windows.h>
// After windows.h, which they need.
#include <commctrl.h>

namespace {

constexpr DWORD kMoveMilliseconds = 30;

LRESULT CALLBACK SlowProgressBar(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
  if (message == PBM_SETPOS) Sleep(kMoveMilliseconds);
  return DefSubclassProc(window, message, wParam, lParam);
}

LRESULT CALLBACK OnWindowCreated(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND) {
    const auto window = reinterpret_cast<HWND>(wParam);
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    if (lstrcmpiW(className, PROGRESS_CLASSW) == 0) SetWindowSubclass(window, SlowProgressBar, 1, 0);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

const HHOOK hook = SetWindowsHookExW(WH_CBT, OnWindowCreated, nullptr, GetCurrentThreadId());

}  // namespace
