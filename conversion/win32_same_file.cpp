/*
 * Decides whether two paths name one file. Both are made absolute and compared as text without
 * regard to case, which also works for files that do not exist. Only when the texts differ are
 * both files opened and their volume serial number and file index compared, so that a hard link or
 * another spelling of one file is still recognised.
 */
#include "conversion/win32_same_file.h"

#include <windows.h>

#include <string>

#include "conversion/win32_output_file.h"

namespace {

std::wstring FullPath(std::u16string_view path) {
  const std::wstring relative(path.begin(), path.end());
  // With no buffer the call answers the size including the final NUL, later the length without it:
  // C:\a.ctf needs 9 and then gives 8, so an answer of needed or more means the text did not fit.
  const DWORD needed = GetFullPathNameW(relative.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return relative;
  std::wstring full(needed, L'\0');
  const DWORD length = GetFullPathNameW(relative.c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed) return relative;
  full.resize(length);
  return full;
}

// Asks for neither read nor write access, as only the file's identity is wanted; the backup flag
// lets a folder be opened too.
bool FileIdentity(const std::wstring& path, BY_HANDLE_FILE_INFORMATION& info) {
  // A path beyond MAX_PATH opens only in its \\?\ form.
  const HANDLE file = CreateFileW(Win32SystemPath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool ok = GetFileInformationByHandle(file, &info) != 0;
  CloseHandle(file);
  return ok;
}

}  // namespace

bool Win32IsSameFile(std::u16string_view a, std::u16string_view b) {
  const std::wstring fullA = FullPath(a);
  const std::wstring fullB = FullPath(b);
  if (CompareStringOrdinal(fullA.c_str(), static_cast<int>(fullA.size()), fullB.c_str(),
                           static_cast<int>(fullB.size()), TRUE) == CSTR_EQUAL) {
    return true;
  }
  BY_HANDLE_FILE_INFORMATION infoA{}, infoB{};
  // A file that cannot be opened or queried counts as different.
  return FileIdentity(fullA, infoA) && FileIdentity(fullB, infoB) &&
         infoA.dwVolumeSerialNumber == infoB.dwVolumeSerialNumber && infoA.nFileIndexHigh == infoB.nFileIndexHigh &&
         infoA.nFileIndexLow == infoB.nFileIndexLow;
}
