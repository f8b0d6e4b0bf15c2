#include "win32/win32_module_path.h"

#include "win32/win32_text.h"

std::u16string ModuleFileName(HMODULE module) {
  // GetModuleFileNameW cuts the path at the buffer's end and says so only by
  // filling it: the buffer grows until the path fits, up to the longest path
  // there is.
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) return U16FromWide(std::wstring_view(buffer.data(), length));
    if (buffer.size() >= 32768) return {};
    buffer.resize(buffer.size() * 2);
  }
}
