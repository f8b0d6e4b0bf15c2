// A close that fails as a delayed write failing on a network share does: the
// handle is closed, and the call answers ERROR_UNEXP_NET_ERR (59). Nothing
// under Wine fails so, so the output file's close is replaced here, for the
// fault tests' own process and for their build of the console converter; it
// fails only for an output beside which "<output>.close-fails" exists.
#include <windows.h>

#include <string>

#include "output/win32_output_file.h"

namespace {

BOOL CloseFailingWhenMarked(HANDLE handle) {
  wchar_t name[2048];
  const DWORD length = GetFinalPathNameByHandleW(handle, name, 2048, FILE_NAME_NORMALIZED);
  const BOOL closed = CloseHandle(handle);
  if (!closed || length == 0 || length >= 2048) return closed;
  const std::wstring marker = std::wstring(name, length) + L".close-fails";
  if (GetFileAttributesW(marker.c_str()) == INVALID_FILE_ATTRIBUTES) return closed;
  SetLastError(ERROR_UNEXP_NET_ERR);
  return FALSE;
}

const bool installed = (Win32OutputFile::ReplaceCloseHandleForTests(CloseFailingWhenMarked), true);

}  // namespace
