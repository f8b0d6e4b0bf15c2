/*
 * Lets FormatMessageW allocate the text, copies it into a string and trims its end.
 */
#include "win32/win32_system_message.h"

#include <windows.h>

#include "win32/win32_text.h"

std::u16string SystemMessage(unsigned long code) {
  wchar_t* buffer = nullptr;
  // The call stores the address of its own block in `buffer`, hence the cast; inserts such as %1
  // stay as they are, since no arguments are passed.
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::u16string text = length > 0 ? U16FromWide(std::wstring_view(buffer, length)) : u"";
  // Freed only after the copy above.
  if (buffer != nullptr) LocalFree(buffer);
  while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n' || text.back() == u' ')) text.pop_back();
  return text;
}
