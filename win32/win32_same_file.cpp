/*
 * Compares the full paths as text first, and opens the files to compare their volume and index
 * only when the texts differ.
 */
#include "win32/win32_same_file.h"

#include <windows.h>

#include <string>

#include "win32/win32_full_path.h"
#include "win32/win32_handle.h"
#include "win32/win32_long_path.h"
#include "win32/win32_text.h"

namespace {

// Fills `info` only when it returns true. Access 0 asks for no reading or writing, so the open
// does not clash with other users' share modes, and FILE_FLAG_BACKUP_SEMANTICS lets folders be
// opened too.
bool FileIdentity(const std::wstring& path, BY_HANDLE_FILE_INFORMATION& info) {
  // A path beyond MAX_PATH opens only in its \\?\ form.
  const UniqueHandle file(CreateFileW(LongPathForm(path, kWidePathPlainLimit).c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  return file && GetFileInformationByHandle(file.get(), &info) != 0;
}

}  // namespace

bool Win32IsSameFile(std::u16string_view a, std::u16string_view b) {
  const std::wstring fullA = FullPath(WideView(a));
  const std::wstring fullB = FullPath(WideView(b));
  if (CompareStringOrdinal(fullA.c_str(), static_cast<int>(fullA.size()), fullB.c_str(), static_cast<int>(fullB.size()),
                           TRUE) == CSTR_EQUAL) {
    // Equal texts are enough, even when no such file exists.
    return true;
  }
  BY_HANDLE_FILE_INFORMATION infoA{}, infoB{};
  // If either path cannot be opened the answer is false, and the zeroed structures are never
  // compared.
  return FileIdentity(fullA, infoA) && FileIdentity(fullB, infoB) &&
         infoA.dwVolumeSerialNumber == infoB.dwVolumeSerialNumber && infoA.nFileIndexHigh == infoB.nFileIndexHigh &&
         infoA.nFileIndexLow == infoB.nFileIndexLow;
}
