/*
 * Makes display text from an exception by rethrowing it, so the pointer must not be null.
 */
#include "ui/winui/error_display.h"

#include <stdexcept>

#include "win32/win32_text.h"

namespace winui {

std::wstring ErrorDisplayText(std::wstring_view errorText) {
  std::wstring text(errorText);
  // "Failed!" stays as it is, "Disk 7" becomes "Disk 7."; empty text has no last character to
  // test.
  if (!text.empty() && text.back() > L'.') text.push_back(L'.');
  return text;
}

std::wstring ErrorTextOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return WideFromUtf8(e.what());
  } catch (...) {
    return L"An unexpected error occurred";
  }
}

}  // namespace winui
