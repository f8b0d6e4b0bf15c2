// Paths dropped onto the window or given on its command line (a drop onto the
// program's icon) made into queue entries: each in its full form, a folder
// standing for every project under it in Explorer's order; a file stays as
// given, whatever its name, and a folder without projects adds nothing.
#pragma once

#include <string>
#include <vector>

#include "batch/project_walk.h"

struct QueueEntries {
  std::vector<std::wstring> entries;
  // Subfolders that could not be read: nothing was queued from them.
  std::vector<UnreadableFolder> unreadableFolders;
};

// Throws when a folder given cannot be read, naming it and the cause.
QueueEntries QueueEntriesFor(const std::vector<std::wstring>& paths, FolderLister& folders);

// The message shown after a drop that passed over unreadable folders: each
// named with its cause, the first ten of them when there are more.
std::wstring UnreadableFoldersMessage(const std::vector<UnreadableFolder>& folders);
