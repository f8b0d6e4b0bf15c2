#include "batch/win32_folder_lister.h"

#include <windows.h>

#include <cstddef>

#include <cstring>
#include <memory>

#include "text/decimal_utf16.h"
#include "text/path_parts.h"
#include "win32/win32_handle.h"
#include "win32/win32_long_path.h"
#include "win32/win32_system_message.h"
#include "win32/win32_text.h"

namespace {

// Junctions and symbolic links lead elsewhere (perhaps above); other reparse
// points, such as the placeholders of files kept in the cloud, are ordinary
// folders to the user and are walked. A listing gives a reparse point's tag
// in the place of its extended attributes' size.
bool IsLink(const FILE_FULL_DIR_INFO& entry) {
  return (entry.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
         (entry.EaSize == IO_REPARSE_TAG_MOUNT_POINT || entry.EaSize == IO_REPARSE_TAG_SYMLINK);
}

bool IsHidden(const FILE_FULL_DIR_INFO& entry) {
  return (entry.FileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
}

std::uint64_t Value(const LARGE_INTEGER& value) { return static_cast<std::uint64_t>(value.QuadPart); }

FolderEntry EntryOf(const FILE_FULL_DIR_INFO& entry, std::wstring_view name) {
  return {.name = U16FromWide(name),
          .isFolder = (entry.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
          .isLink = IsLink(entry),
          .isHidden = IsHidden(entry),
          .times = {.created = Value(entry.CreationTime),
                    .written = Value(entry.LastWriteTime),
                    .changed = Value(entry.ChangeTime),
                    .size = Value(entry.EndOfFile)}};
}

// Room for a few hundred entries per call; a folder of thousands takes
// several calls.
constexpr DWORD kListingBufferBytes = 64 * 1024;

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

// One listing call gives each entry's attributes, times (the change time
// too, which a search by name does not give) and size.
FolderListing Win32FolderLister::List(std::u16string_view folder) {
  FolderListing listing;
  const UniqueHandle handle(CreateFileW(LongPathForm(WideView(folder), kWidePathPlainLimit).c_str(),
                                        FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle) {
    listing.problem = SystemProblem(GetLastError());
    return listing;
  }
  // Aligned as the entries it holds.
  const auto buffer = std::make_unique<LONGLONG[]>(kListingBufferBytes / sizeof(LONGLONG));
  FILE_INFO_BY_HANDLE_CLASS kind = FileFullDirectoryRestartInfo;
  while (GetFileInformationByHandleEx(handle.get(), kind, buffer.get(), kListingBufferBytes)) {
    kind = FileFullDirectoryInfo;
    // A share's server fills the buffer: an entry whose name or next offset
    // passes the buffer (or goes backwards) makes the listing unreadable.
    const auto* bytes = reinterpret_cast<const BYTE*>(buffer.get());
    constexpr std::size_t kNameAt = offsetof(FILE_FULL_DIR_INFO, FileName);
    for (std::size_t at = 0;;) {
      const auto& entry = *reinterpret_cast<const FILE_FULL_DIR_INFO*>(bytes + at);
      const DWORD next = entry.NextEntryOffset;
      if (entry.FileNameLength % sizeof(WCHAR) != 0 || entry.FileNameLength > kListingBufferBytes - at - kNameAt ||
          (next != 0 && (next % sizeof(LONGLONG) != 0 || next < kNameAt || next >= kListingBufferBytes - at ||
                         kListingBufferBytes - at - next < kNameAt))) {
        listing.entries.clear();
        listing.problem = u"The listing the server answered cannot be read: an entry passes its end";
        return listing;
      }
      const std::wstring_view name(entry.FileName, entry.FileNameLength / sizeof(WCHAR));
      if (name != L"." && name != L"..") listing.entries.push_back(EntryOf(entry, name));
      if (next == 0) break;
      at += next;
    }
  }
  // Anything but the end of the list cuts it short (a share that went away,
  // a server's error, a file where a folder was named): what was listed is
  // not the folder.
  // An empty root, which has no "." and "..", answers "not found" at once.
  const DWORD code = GetLastError();
  const bool empty = kind == FileFullDirectoryRestartInfo && code == ERROR_FILE_NOT_FOUND;
  if (code != ERROR_NO_MORE_FILES && !empty) {
    listing.entries.clear();
    listing.problem = SystemProblem(code);
  }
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
