/*
 * Finds DPI and outer window size through user32 functions looked up by name, falling back to the
 * screen's DPI and the plain frame calculation where a function is absent or fails.
 */
#include "ui/winui/dpi.h"

#include "ui/winui/scoped_gdi.h"

namespace winui {
namespace {

template <typename Function>
Function User32Function(const char* name) {
  // GetModuleHandleW adds no reference to the module, so there is nothing to free here.
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  return user32 == nullptr ? nullptr
                           : reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name)));
}

}  // namespace

UINT DpiOfSystem() {
  const WindowDC screen(nullptr);
  const int dpi = GetDeviceCaps(screen.get(), LOGPIXELSY);
  return dpi > 0 ? static_cast<UINT>(dpi) : kDesignDpi;
}

UINT DpiOfWindow(HWND window) {
  using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
  // Looked up once, on the first call; a null result is kept as well.
  static const auto getDpiForWindow = User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
  if (getDpiForWindow != nullptr && window != nullptr) {
    const UINT dpi = getDpiForWindow(window);
    if (dpi != 0) return dpi;
  }
  return DpiOfSystem();
}

SIZE WindowSizeForClient(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, UINT dpi) {
  using AdjustForDpiFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  static const auto adjustForDpi = User32Function<AdjustForDpiFunction>("AdjustWindowRectExForDpi");
  RECT rect{0, 0, clientWidth, clientHeight};
  if (adjustForDpi == nullptr || !adjustForDpi(&rect, style, FALSE, exStyle, dpi)) {
    AdjustWindowRectEx(&rect, style, FALSE, exStyle);
  }
  // The frame grows outwards from 0,0, so left and top can be negative and the size is the
  // difference.
  return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace winui
