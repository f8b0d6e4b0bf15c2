// The paths given for the queue (dropped onto the window, on its command line
// or on the console converter's) made into the projects they stand for: a
// file stays as given, whatever its name; a folder stands for every project
// under it; in the console converter a wildcard in the last part of a path
// stands for the projects (.cpr) and folders it matches.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "batch/project_walk.h"

struct QueueArguments {
  std::vector<std::u16string> projects;
  // Folders given (or matched) that hold no project: said to the user, not an error.
  std::vector<std::u16string> foldersWithoutProjects;
  // Folders under them (or matched by a wildcard) that could not be listed:
  // nothing is queued from them; said to the user, not an error.
  std::vector<UnreadableFolder> unreadableFolders;
  // A usage error naming the argument (a wildcard that matches no project
  // and no folder, or one in a folder name); empty when there is none.
  // Nothing is queued then.
  std::u16string problem;
};

enum class Wildcards { Expanded, Literal };

// A wildcard argument split into the folder it is expanded in and the
// pattern of the names in it. The folder is written as the user wrote it, so
// that the paths it matches read as the argument does ("c1.cpr" for "c*.cpr",
// "D:c1.cpr" for "D:c*.cpr"); the folder listed is the current folder when
// none is written (".") and that drive's current folder after a drive alone
// ("D:."), as Windows' own tools take them.
struct WildcardParts {
  std::u16string folder;  // "" for "c*.cpr", "D:" for "D:c*.cpr", "..\p\" for "..\p\c*.cpr"
  std::u16string listed;  // "." for "c*.cpr", "D:." for "D:c*.cpr", "..\p\" for "..\p\c*.cpr"
  std::u16string pattern;
};
WildcardParts SplitWildcard(std::u16string_view argument);

// Throws UnreadableFolderError when a folder named in full, or the folder of
// a wildcard, cannot be listed: the user asked for exactly that folder.
QueueArguments ExpandQueueArguments(const std::vector<std::u16string>& arguments, FolderLister& lister,
                                    Wildcards wildcards);
