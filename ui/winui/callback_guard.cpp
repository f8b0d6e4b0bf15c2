#include "ui/winui/callback_guard.h"

namespace winui {

void ReportCallbackException(HWND window, const std::exception_ptr& error) noexcept {
  HWND root = GetAncestor(window, GA_ROOT);
  if (root == nullptr) root = window;
  SendMessageW(root, kShowExceptionMessage, 0, reinterpret_cast<LPARAM>(&error));
}

}  // namespace winui
