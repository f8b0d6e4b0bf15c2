#include "batch/queue_arguments.h"

#include <algorithm>

#include "batch/natural_order.h"

namespace {

// Where the last part of a path starts: after its last separator, or after
// the drive of a path like "C:*.cpr".
std::size_t LastPartStart(std::u16string_view path) {
  const std::size_t separator = path.find_last_of(u"\\/");
  if (separator != std::u16string_view::npos) return separator + 1;
  if (path.size() >= 2 && path[1] == u':') return 2;
  return 0;
}

void AddFolder(const std::u16string& folder, FolderLister& lister, QueueArguments& result) {
  std::vector<std::u16string> projects = ProjectsUnder(folder, lister);
  if (projects.empty()) result.foldersWithoutProjects.push_back(folder);
  result.projects.insert(result.projects.end(), projects.begin(), projects.end());
}

// The projects a pattern matches by name, then the folders it matches (links
// left out), each walked. Other files it matches are left out, as a folder's
// walk leaves them out: "map1*" must not queue map1.bin or map1.ctf, whose
// output would be map1.ctf.
bool AddMatches(const std::u16string& argument, FolderLister& lister, QueueArguments& result) {
  const std::size_t start = LastPartStart(argument);
  const std::u16string folder = argument.substr(0, start);
  const std::u16string_view pattern = std::u16string_view(argument).substr(start);
  if (HasWildcard(folder)) {
    result.problem = u"a wildcard is expanded only in the last part of a path, not in a folder name: " + argument;
    return false;
  }
  std::vector<FolderEntry> matches;
  if (folder.empty() || lister.IsFolder(folder)) {
    for (FolderEntry& entry : lister.List(folder)) {
      const bool wanted = entry.isFolder ? !entry.isLink : IsProjectName(entry.name);
      if (wanted && WildcardMatches(pattern, entry.name)) {
        matches.push_back(std::move(entry));
      }
    }
  }
  if (matches.empty()) {
    result.problem = u"no project (.cpr) or folder matches " + argument;
    return false;
  }
  std::sort(matches.begin(), matches.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return NaturalNameLess(a.name, b.name); });
  for (const FolderEntry& entry : matches) {
    if (!entry.isFolder) result.projects.push_back(folder + entry.name);
  }
  for (const FolderEntry& entry : matches) {
    if (entry.isFolder) AddFolder(folder + entry.name, lister, result);
  }
  return true;
}

}  // namespace

QueueArguments ExpandQueueArguments(const std::vector<std::u16string>& arguments, FolderLister& lister,
                                    Wildcards wildcards) {
  QueueArguments result;
  for (const std::u16string& argument : arguments) {
    if (wildcards == Wildcards::Expanded && HasWildcard(argument)) {
      if (!AddMatches(argument, lister, result)) return {{}, {}, result.problem};
    } else if (lister.IsFolder(argument)) {
      AddFolder(argument, lister, result);
    } else {
      result.projects.push_back(argument);
    }
  }
  return result;
}
