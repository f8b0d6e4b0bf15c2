#include "ui/queue_paths.h"

#include "batch/queue_arguments.h"
#include "batch/win32_folder_lister.h"
#include "win32/win32_full_path.h"
#include "win32/win32_text.h"

std::vector<std::wstring> QueueEntriesFor(const std::vector<std::wstring>& paths) {
  std::vector<std::u16string> full;
  for (const std::wstring& path : paths) full.push_back(U16FromWide(FullPath(path)));
  Win32FolderLister folders;
  // Wildcards are the console's: a drop never holds one.
  const QueueArguments arguments = ExpandQueueArguments(full, folders, Wildcards::Literal);
  std::vector<std::wstring> entries;
  for (const std::u16string& project : arguments.projects) entries.push_back(WideFromU16(project));
  return entries;
}
