// For the end-to-end test: finds the visible message box captioned CAPTION
// (a dialog of class #32770, in any process on this desktop) and prints its
// text, then "|icon" or "|no icon", as UTF-8. Exit code 1 when none is found.
// Usage: message_box_text CAPTION
#include <windows.h>

#include <string>

#include "tests/support/utf8_text.h"

namespace {

constexpr int kTextId = 0xFFFF;  // the message text's static control
constexpr int kIconId = 1088;    // Wine's icon control (0x440)

void Print(const std::wstring& text) {
  const std::string bytes = Utf8(text);
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  HWND box = nullptr;
  while ((box = FindWindowExW(nullptr, box, L"#32770", argv[1])) != nullptr && !IsWindowVisible(box)) {
  }
  if (box == nullptr) return 1;
  wchar_t text[1024] = {};
  GetDlgItemTextW(box, kTextId, text, 1024);
  HWND icon = GetDlgItem(box, kIconId);
  const bool showsIcon = icon != nullptr && SendMessageW(icon, STM_GETICON, 0, 0) != 0;
  Print(std::wstring(text) + (showsIcon ? L"|icon\n" : L"|no icon\n"));
  return 0;
}
