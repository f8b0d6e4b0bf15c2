// The system's change notifications of the watched folders (Windows):
// ReadDirectoryChangesW on each folder and its subfolders, asked for again
// after every answer, with a buffer of 64 KB (what a network share gives at
// most). An empty answer or ERROR_NOTIFY_ENUM_DIR means notifications were
// lost: the folder is listed whole. A folder whose notifications cannot be
// had, or end (it went away), is listed whole too and watched again when
// asked. Up to 63 folders are watched this way (one wait takes 64 events,
// one of them the stop request's); the others rely on their rescans.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "watch/watch_loop.h"
#include "win32/win32_handle.h"

class Win32ChangeSource final : public ChangeSource {
 public:
  // `stop`: an event that, once signalled, ends every wait at once.
  explicit Win32ChangeSource(HANDLE stop) : stop_(stop) {}
  ~Win32ChangeSource() override;

  bool Watch(std::u16string_view folder) override;
  FolderChanges Wait(std::uint64_t milliseconds) override;

 private:
  struct Watched {
    std::u16string folder;
    UniqueHandle handle;
    UniqueHandle event;
    OVERLAPPED overlapped{};
    std::unique_ptr<DWORD[]> buffer;  // DWORD-aligned, as the records are
    bool pending = false;
  };

  bool Ask(Watched& watched);
  void Cancel(Watched& watched);
  void Collect(Watched& watched, DWORD bytes, FolderChanges& changes);

  HANDLE stop_;
  std::vector<std::unique_ptr<Watched>> watched_;
};
