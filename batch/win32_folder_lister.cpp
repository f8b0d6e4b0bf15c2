#include "batch/win32_folder_lister.h"

#include <windows.h>

#include <cstring>

#include "text/decimal_utf16.h"
#include "text/path_parts.h"
#include "win32/win32_handle.h"
#include "win32/win32_long_path.h"
#include "win32/win32_system_message.h"
#include "win32/win32_text.h"

namespace {

// Junctions and symbolic links lead elsewhere (perhaps above); other reparse
// points, such as the placeholders of files kept in the cloud, are ordinary
// folders to the user and are walked.
bool IsLink(const WIN32_FIND_DATAW& data) {
  return (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
         (data.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT || data.dwReserved0 == IO_REPARSE_TAG_SYMLINK);
}

bool IsHidden(const WIN32_FIND_DATAW& data) {
  return (data.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
}

// "Access is denied (code 5)": the system's text in the user's language,
// without its closing full stop and line end.
std::u16string SystemProblem(DWORD code) {
  std::u16string text = SystemMessage(code);
  while (!text.empty() && (text.back() == u'.' || text.back() == u' ')) text.pop_back();
  if (text.empty()) text = u"system error";
  return text + u" (code " + DecimalUtf16(code) + u")";
}

// FILE_ID_INFO and its class, which the headers declare for Windows 8 and
// later only; older systems refuse the class and the 64-bit index is used.
struct FileIdInformation {
  ULONGLONG volumeSerialNumber;
  BYTE fileId[16];
};
constexpr auto kFileIdInfo = static_cast<FILE_INFO_BY_HANDLE_CLASS>(18);

}  // namespace

FolderListing Win32FolderLister::List(std::u16string_view folder) {
  const std::wstring pattern = LongPathForm(WideView(JoinPath(folder, u"*")), kWidePathPlainLimit);
  WIN32_FIND_DATAW data{};
  const UniqueFindHandle find(
      FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0));
  FolderListing listing;
  if (!find) {
    const DWORD code = GetLastError();
    if (code != ERROR_FILE_NOT_FOUND) listing.problem = SystemProblem(code);  // not found: a drive's empty root
    return listing;
  }
  do {
    const std::wstring_view name = data.cFileName;
    if (name == L"." || name == L"..") continue;
    listing.entries.push_back({.name = U16FromWide(name),
                               .isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                               .isLink = IsLink(data),
                               .isHidden = IsHidden(data)});
  } while (FindNextFileW(find.get(), &data));
  // Anything but the end of the list cuts it short (a share that went away,
  // a server's error): what was listed is not the folder.
  if (const DWORD code = GetLastError(); code != ERROR_NO_MORE_FILES) listing.problem = SystemProblem(code);
  return listing;
}

bool Win32FolderLister::IsFolder(std::u16string_view path) {
  const DWORD attributes = GetFileAttributesW(LongPathForm(WideView(path), kWidePathPlainLimit).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Some file systems (ReFS, some network servers) have 128-bit file
// identities whose low 64 bits are not unique: the whole identity is taken
// where there is one.
std::optional<FolderIdentity> Win32FolderLister::Identity(std::u16string_view folder) {
  const UniqueHandle handle(CreateFileW(LongPathForm(WideView(folder), kWidePathPlainLimit).c_str(), 0,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle) return std::nullopt;
  FolderIdentity identity;
  FileIdInformation id{};
  if (GetFileInformationByHandleEx(handle.get(), kFileIdInfo, &id, sizeof id)) {
    identity.volume = id.volumeSerialNumber;
    std::memcpy(identity.file.data(), id.fileId, identity.file.size());
    return identity;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle.get(), &info)) return std::nullopt;
  identity.volume = info.dwVolumeSerialNumber;
  // As the 128-bit identity holds a 64-bit index: in its low 8 bytes, lowest first.
  const std::uint64_t index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  for (std::size_t i = 0; i < 8; ++i) identity.file[i] = static_cast<std::uint8_t>(index >> (8 * i));
  return identity;
}
