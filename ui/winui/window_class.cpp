/*
 * Registers a window class with Windows on demand: a lookup by name comes first, so a repeated
 * call returns early and leaves the existing class as it is, and a failed registration becomes an
 * exception.
 */
#include "ui/winui/window_class.h"

#include <stdexcept>

namespace winui {
namespace {

// LR_SHARED leaves the icon with the system, which hands out the same handle again for an equal
// request, so it must not be destroyed here.
HICON LoadIconOfSize(HINSTANCE instance, int iconId, int widthMetric, int heightMetric) {
  return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(iconId), IMAGE_ICON, GetSystemMetrics(widthMetric),
                                       GetSystemMetrics(heightMetric), LR_SHARED));
}

}  // namespace

void RegisterWindowClass(HINSTANCE instance, const WindowClass& windowClass, const char* failure) {
  WNDCLASSEXW registered{};
  registered.cbSize = sizeof registered;
  if (GetClassInfoExW(instance, windowClass.name, &registered)) return;
  registered.lpfnWndProc = windowClass.procedure;
  registered.hInstance = instance;
  registered.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  if (windowClass.iconId != 0) {
    registered.hIcon = LoadIconOfSize(instance, windowClass.iconId, SM_CXICON, SM_CYICON);
    registered.hIconSm = LoadIconOfSize(instance, windowClass.iconId, SM_CXSMICON, SM_CYSMICON);
  }
  registered.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  registered.lpszClassName = windowClass.name;
  if (RegisterClassExW(&registered) == 0) throw std::runtime_error(failure);
}

}  // namespace winui
