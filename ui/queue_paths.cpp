/*
 * Turns paths into queue entries by handing their full forms to the shared argument expansion and
 * converting its projects back to wide strings. Folders the expansion could not read travel in the
 * result, in the form the message function takes.
 */
#include "ui/queue_paths.h"

#include "batch/queue_arguments.h"
#include "win32/win32_full_path.h"
#include "win32/win32_text.h"

namespace {

// A message box taller than the screen hides its OK button.
constexpr std::size_t kFoldersNamed = 10;

}  // namespace

// The entries keep the order in which the expansion returns its projects.
QueueEntries QueueEntriesFor(const std::vector<std::wstring>& paths, FolderLister& folders) {
  std::vector<std::u16string> full;
  for (const std::wstring& path : paths) full.push_back(U16FromWide(FullPath(path)));
  // Wildcards are the console's: a drop never holds one.
  QueueArguments arguments = ExpandQueueArguments(full, folders, Wildcards::Literal);
  QueueEntries result;
  for (const std::u16string& project : arguments.projects) result.entries.push_back(WideFromU16(project));
  result.unreadableFolders = std::move(arguments.unreadableFolders);
  return result;
}

// An empty list would still get the plural heading, so call this only with at least one folder.
std::wstring UnreadableFoldersMessage(const std::vector<UnreadableFolder>& folders) {
  std::wstring text = folders.size() == 1 ? L"This folder could not be read; nothing was queued from it:\r\n"
                                          : L"These folders could not be read; nothing was queued from them:\r\n";
  for (std::size_t i = 0; i < folders.size() && i < kFoldersNamed; ++i) {
    text += L"\r\n" + WideFromU16(folders[i].path) + L": " + WideFromU16(folders[i].problem);
  }
  // With 12 folders, ten are named and the last line reads "... and 2 more"; with exactly ten
  // there is no such line.
  if (folders.size() > kFoldersNamed)
    text += L"\r\n... and " + std::to_wstring(folders.size() - kFoldersNamed) + L" more";
  return text;
}
