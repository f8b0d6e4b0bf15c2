/*
 * Attempts a read-only open that shares only reading, and separates a sharing violation from every
 * other result.
 */
#include "watch/win32_input_probe.h"

#include <windows.h>

#include "win32/win32_handle.h"
#include "win32/win32_long_path.h"
#include "win32/win32_text.h"

bool Win32InputProbe::WrittenElsewhere(std::u16string_view path) {
  const UniqueHandle file(CreateFileW(LongPathForm(WideView(path), kWidePathPlainLimit).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  // Other failures, such as a missing file, give false, so false does not promise a readable file.
  return !file && GetLastError() == ERROR_SHARING_VIOLATION;
}
