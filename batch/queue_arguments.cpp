#include "batch/queue_arguments.h"

#include <algorithm>

#include "text/path_parts.h"

namespace {

void AddWalk(const std::u16string& folder, FolderWalk walk, QueueArguments& result) {
  if (walk.projects.empty()) result.foldersWithoutProjects.push_back(folder);
  result.projects.insert(result.projects.end(), walk.projects.begin(), walk.projects.end());
  result.unreadableFolders.insert(result.unreadableFolders.end(), walk.unreadable.begin(), walk.unreadable.end());
}

// The projects a pattern matches by name, then the folders it matches (links
// and hidden entries left out), each walked. Other files it matches are left
// out, as a folder's walk leaves them out: "map1*" must not queue map1.bin or
// map1.ctf, whose output would be map1.ctf. A matched folder that cannot be
// listed is passed over like an unreadable subfolder: the user did not name
// it in full.
bool AddMatches(const std::u16string& argument, FolderLister& lister, QueueArguments& result) {
  const auto [folder, listed, pattern] = SplitWildcard(argument);
  if (HasWildcard(folder)) {
    result.problem = u"a wildcard is expanded only in the last part of a path, not in a folder name: " + argument;
    return false;
  }
  const NameRules& names = lister.Names();
  std::vector<FolderEntry> matches;
  if (lister.IsFolder(listed)) {
    FolderListing listing = lister.List(listed);
    if (!listing.problem.empty()) throw UnreadableFolderError({listed, std::move(listing.problem)});
    for (FolderEntry& entry : listing.entries) {
      const bool wanted = entry.isFolder ? !entry.isLink : IsProjectName(entry.name);
      if (!entry.isHidden && wanted && WildcardMatches(pattern, entry.name, names)) {
        matches.push_back(std::move(entry));
      }
    }
  }
  if (matches.empty()) {
    result.problem = u"no project (.cpr) or folder matches " + argument;
    return false;
  }
  std::stable_sort(matches.begin(), matches.end(),
                   [&names](const FolderEntry& a, const FolderEntry& b) { return names.Less(a.name, b.name); });
  for (const FolderEntry& entry : matches) {
    if (!entry.isFolder) result.projects.push_back(folder + entry.name);
  }
  for (const FolderEntry& entry : matches) {
    if (!entry.isFolder) continue;
    const std::u16string path = folder + entry.name;
    try {
      AddWalk(path, ProjectsUnder(path, lister), result);
    } catch (UnreadableFolderError& e) {
      result.unreadableFolders.push_back(e.folder());
    }
  }
  return true;
}

}  // namespace

// The pattern is the last part, after the drive of a path like "C:*.cpr" too.
WildcardParts SplitWildcard(std::u16string_view argument) {
  const std::size_t start = FileNameStart(argument);
  WildcardParts parts{.folder = std::u16string(argument.substr(0, start)),
                      .listed = {},
                      .pattern = std::u16string(argument.substr(start))};
  const bool driveAlone = parts.folder.size() == 2 && parts.folder[1] == u':';
  parts.listed = parts.folder.empty() || driveAlone ? parts.folder + u"." : parts.folder;
  return parts;
}

QueueArguments ExpandQueueArguments(const std::vector<std::u16string>& arguments, FolderLister& lister,
                                    Wildcards wildcards) {
  QueueArguments result;
  for (const std::u16string& argument : arguments) {
    if (wildcards == Wildcards::Expanded && HasWildcard(argument)) {
      if (!AddMatches(argument, lister, result)) {
        QueueArguments nothing;  // nothing is queued after a usage error
        nothing.problem = std::move(result.problem);
        return nothing;
      }
    } else if (lister.IsFolder(argument)) {
      AddWalk(argument, ProjectsUnder(argument, lister), result);
    } else {
      result.projects.push_back(argument);
    }
  }
  return result;
}
