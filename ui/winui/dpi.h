// Dots per inch of a window's monitor, for layouts given at 96 DPI. The
// per-monitor functions exist from Windows 10 on and are looked up at run
// time so that the program still starts on older systems.
#pragma once

#include <windows.h>

namespace winui {

inline constexpr UINT kDesignDpi = 96;

UINT DpiOfWindow(HWND window);
UINT DpiOfSystem();
inline int Scale(int designPixels, UINT dpi) { return MulDiv(designPixels, static_cast<int>(dpi), kDesignDpi); }
// The outer size of a window whose client area is clientWidth × clientHeight.
SIZE WindowSizeForClient(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, UINT dpi);

}  // namespace winui
