// A close that fails as a delayed write failing on a network share does: the
// handle is closed, and the call answers ERROR_UNEXP_NET_ERR (59). Nothing
// under Wine fails so, so the output file's close is replaced here, for the
// fault tests' own process and for their build of the console converter; it
// fails only for an output beside which "<output>.close-fails" exists (the
// handle closed is the one of the output's temporary).
#include <windows.h>

#include <string>

#include "output/temporary_output_name.h"
#include "output/win32_output_file.h"
#include "win32/win32_text.h"

namespace {

BOOL CloseFailingWhenMarked(HANDLE handle) {
  wchar_t name[2048];
  const DWORD length = GetFinalPathNameByHandleW(handle, name, 2048, FILE_NAME_NORMALIZED);
  const BOOL closed = CloseHandle(handle);
  if (!closed || length == 0 || length >= 2048) return closed;
  std::wstring path(name, length);
  const std::size_t nameStart = path.find_last_of(L'\\') + 1;
  if (const auto output = OutputNameOfTemporary(U16View(std::wstring_view(path).substr(nameStart)))) {
    path = path.substr(0, nameStart) + std::wstring(WideView(*output));
  }
  const std::wstring marker = path + L".close-fails";
  if (GetFileAttributesW(marker.c_str()) == INVALID_FILE_ATTRIBUTES) return closed;
  SetLastError(ERROR_UNEXP_NET_ERR);
  return FALSE;
}

const bool installed = (Win32OutputFile::ReplaceCloseHandleForTests(CloseFailingWhenMarked), true);

}  // namespace
