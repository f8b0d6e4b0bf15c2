#include "batch/win32_folder_lister.h"

#include <windows.h>

#include <stdexcept>

#include "conversion/utf8.h"
#include "win32/win32_handle.h"
#include "win32/win32_long_path.h"
#include "win32/win32_text.h"

namespace {

// Junctions and symbolic links lead elsewhere (perhaps above); other reparse
// points, such as the placeholders of files kept in the cloud, are ordinary
// folders to the user and are walked.
bool IsLink(const WIN32_FIND_DATAW& data) {
  return (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
         (data.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT || data.dwReserved0 == IO_REPARSE_TAG_SYMLINK);
}

class FindHandle {
 public:
  explicit FindHandle(HANDLE handle) : handle_(handle) {}
  ~FindHandle() {
    if (handle_ != INVALID_HANDLE_VALUE) FindClose(handle_);
  }
  FindHandle(const FindHandle&) = delete;
  FindHandle& operator=(const FindHandle&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

}  // namespace

std::vector<FolderEntry> Win32FolderLister::List(std::u16string_view folder) {
  const std::wstring pattern = LongPathForm(WideView(JoinPath(folder, u"*")), kWidePathPlainLimit);
  WIN32_FIND_DATAW data{};
  const FindHandle find(FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0));
  std::vector<FolderEntry> entries;
  if (find.get() == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND) return entries;  // a drive's empty root folder
    throw std::runtime_error("The folder \"" + Utf8FromUtf16(folder) + "\" cannot be read (code " +
                             std::to_string(code) + ").");
  }
  do {
    const std::wstring_view name = data.cFileName;
    if (name == L"." || name == L"..") continue;
    entries.push_back({U16FromWide(name), (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0, IsLink(data)});
  } while (FindNextFileW(find.get(), &data));
  return entries;
}

bool Win32FolderLister::IsFolder(std::u16string_view path) {
  const DWORD attributes = GetFileAttributesW(LongPathForm(WideView(path), kWidePathPlainLimit).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::optional<std::string> Win32FolderLister::Identity(std::u16string_view folder) {
  const UniqueHandle handle(CreateFileW(LongPathForm(WideView(folder), kWidePathPlainLimit).c_str(), 0,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION info{};
  if (!handle || !GetFileInformationByHandle(handle.get(), &info)) return std::nullopt;
  return std::to_string(info.dwVolumeSerialNumber) + ":" + std::to_string(info.nFileIndexHigh) + ":" +
         std::to_string(info.nFileIndexLow);
}
