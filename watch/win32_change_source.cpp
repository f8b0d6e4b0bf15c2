#include "watch/win32_change_source.h"

#include <algorithm>
#include <cstddef>

#include "text/path_parts.h"
#include "win32/win32_long_path.h"
#include "win32/win32_text.h"

namespace {

// The most a network share answers with; locally it holds a few hundred
// records, and notifications that do not fit are reported as lost.
constexpr DWORD kBufferBytes = 64 * 1024;
constexpr DWORD kWhatChanges = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                               FILE_NOTIFY_CHANGE_ATTRIBUTES | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE |
                               FILE_NOTIFY_CHANGE_CREATION;
// One wait takes at most 64 handles, the stop request's among them.
constexpr std::size_t kMostWatched = MAXIMUM_WAIT_OBJECTS - 1;

}  // namespace

Win32ChangeSource::~Win32ChangeSource() {
  for (const std::unique_ptr<Watched>& watched : watched_) Cancel(*watched);
}

void Win32ChangeSource::Cancel(Watched& watched) {
  if (watched.pending) {
    // The system writes into the buffer until the request is over.
    CancelIoEx(watched.handle.get(), &watched.overlapped);
    DWORD ignored = 0;
    GetOverlappedResult(watched.handle.get(), &watched.overlapped, &ignored, TRUE);
    watched.pending = false;
  }
  watched.handle.Reset();
}

bool Win32ChangeSource::Ask(Watched& watched) {
  ResetEvent(watched.event.get());
  watched.overlapped = {};
  watched.overlapped.hEvent = watched.event.get();
  watched.pending = ReadDirectoryChangesW(watched.handle.get(), watched.buffer.get(), kBufferBytes, TRUE, kWhatChanges,
                                          nullptr, &watched.overlapped, nullptr) != FALSE;
  return watched.pending;
}

bool Win32ChangeSource::Watch(std::u16string_view folder) {
  auto found = std::find_if(watched_.begin(), watched_.end(),
                            [&](const std::unique_ptr<Watched>& watched) { return watched->folder == folder; });
  if (found == watched_.end()) {
    if (watched_.size() >= kMostWatched) return false;
    auto watched = std::make_unique<Watched>();
    watched->folder = folder;
    watched->event = UniqueHandle(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    watched->buffer = std::make_unique<DWORD[]>(kBufferBytes / sizeof(DWORD));
    if (!watched->event) return false;
    watched_.push_back(std::move(watched));
    found = watched_.end() - 1;
  }
  Watched& watched = **found;
  Cancel(watched);
  watched.handle =
      UniqueHandle(CreateFileW(LongPathForm(WideView(folder), kWidePathPlainLimit).c_str(), FILE_LIST_DIRECTORY,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr));
  return watched.handle && Ask(watched);
}

// The records of one answer: each names an entry relative to the watched
// folder; its folder is where the watch lists again. A share's server fills
// the buffer: a record whose name or next offset passes the bytes answered
// (or goes backwards) ends the reading, and the folder is listed whole.
void Win32ChangeSource::Collect(Watched& watched, DWORD bytes, FolderChanges& changes) {
  const auto* start = reinterpret_cast<const BYTE*>(watched.buffer.get());
  const std::size_t size = std::min<std::size_t>(bytes, kBufferBytes);
  constexpr std::size_t kNameAt = offsetof(FILE_NOTIFY_INFORMATION, FileName);
  for (std::size_t at = 0;;) {
    if (size - at < kNameAt) break;  // never so in an answer of the system's
    const auto& information = *reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(start + at);
    if (information.FileNameLength % sizeof(WCHAR) != 0 || information.FileNameLength > size - at - kNameAt) {
      changes.listWhole.push_back(watched.folder);
      return;
    }
    const std::u16string relative =
        U16FromWide(std::wstring_view(information.FileName, information.FileNameLength / sizeof(WCHAR)));
    const std::u16string path = JoinPath(watched.folder, relative);
    changes.changes.push_back({std::u16string(FolderOf(path)), std::u16string(FileNameOf(path))});
    const DWORD next = information.NextEntryOffset;
    if (next == 0) return;
    if (next % sizeof(DWORD) != 0 || next < kNameAt || next >= size - at) {
      changes.listWhole.push_back(watched.folder);
      return;
    }
    at += next;
  }
}

FolderChanges Win32ChangeSource::Wait(std::uint64_t milliseconds) {
  FolderChanges changes;
  std::vector<HANDLE> events{stop_};
  std::vector<Watched*> waiting;
  for (const std::unique_ptr<Watched>& watched : watched_) {
    if (!watched->pending) continue;
    events.push_back(watched->event.get());
    waiting.push_back(watched.get());
  }
  const DWORD timeout = milliseconds >= INFINITE ? INFINITE - 1 : static_cast<DWORD>(milliseconds);
  const DWORD woken = WaitForMultipleObjects(static_cast<DWORD>(events.size()), events.data(), FALSE, timeout);
  if (woken == WAIT_TIMEOUT || woken == WAIT_OBJECT_0 || woken >= WAIT_OBJECT_0 + events.size()) return changes;
  // Every answer that is in, not only the first.
  for (Watched* watched : waiting) {
    DWORD bytes = 0;
    const bool answered = GetOverlappedResult(watched->handle.get(), &watched->overlapped, &bytes, FALSE) != FALSE;
    const DWORD error = answered ? ERROR_SUCCESS : GetLastError();
    if (error == ERROR_IO_INCOMPLETE) continue;
    watched->pending = false;
    if (answered && bytes > 0) {
      Collect(*watched, bytes, changes);
    } else {
      // An empty answer (the buffer overflowed), ERROR_NOTIFY_ENUM_DIR, or
      // the folder went away: listed whole.
      changes.listWhole.push_back(watched->folder);
    }
    if (answered || error == ERROR_NOTIFY_ENUM_DIR) {
      if (Ask(*watched)) continue;
      changes.listWhole.push_back(watched->folder);
    }
    // The folder went away (or is about to: a folder removed while a handle
    // is open to it goes only once the handle is closed), or its share's
    // session was reset: it is let go, and asked for again through Watch.
    Cancel(*watched);
    changes.ended.push_back(watched->folder);
  }
  return changes;
}
