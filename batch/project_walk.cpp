#include "batch/project_walk.h"

#include <algorithm>
#include <set>
#include <utility>

#include "batch/natural_order.h"
#include "text/latin_case.h"
#include "text/path_parts.h"
#include "text/utf8.h"

namespace {

// The entries of a listing in the rules' order. A stable sort: the system's
// comparison is not ours to prove a strict weak order, and a stable sort
// stays within its range whatever the comparison answers.
void SortByName(std::vector<FolderEntry>& entries, const NameRules& names) {
  std::stable_sort(entries.begin(), entries.end(),
                   [&names](const FolderEntry& a, const FolderEntry& b) { return names.Less(a.name, b.name); });
}

}  // namespace

bool NameRules::Less(std::u16string_view a, std::u16string_view b) const { return NaturalNameLess(a, b); }

char16_t NameRules::CaseKey(char16_t c) const { return LatinLowerCase(c); }

std::u16string NameRules::KeyOf(std::u16string_view name) const {
  std::u16string key(name);
  for (char16_t& c : key) c = CaseKey(c);
  return key;
}

const NameRules& FolderLister::Names() const {
  static const NameRules portable;
  return portable;
}

UnreadableFolderError::UnreadableFolderError(UnreadableFolder folder)
    : std::runtime_error("The folder \"" + Utf8FromUtf16(folder.path) +
                         "\" cannot be read: " + Utf8FromUtf16(folder.problem) + "."),
      folder_(std::move(folder)) {}

bool IsProjectName(std::u16string_view name) { return HasExtension(name, u".cpr"); }

// Depth first, with a stack of its own rather than a call per folder level:
// a share may nest folders thousands deep. A folder's subfolders go on the
// stack in reverse order, so the first of them is walked next.
FolderWalk ProjectsUnder(std::u16string_view folder, FolderLister& lister) {
  FolderWalk walk;
  std::set<FolderIdentity> walked;
  std::vector<std::u16string> pending{std::u16string(folder)};
  bool first = true;
  while (!pending.empty()) {
    const std::u16string path = std::move(pending.back());
    pending.pop_back();
    const bool isStart = std::exchange(first, false);
    if (const std::optional<FolderIdentity> identity = lister.Identity(path); identity && identity->Known()) {
      if (!walked.insert(*identity).second) continue;
    }
    FolderListing listing = lister.List(path);
    if (!listing.problem.empty()) {
      UnreadableFolder unreadable{path, std::move(listing.problem)};
      if (isStart) throw UnreadableFolderError(std::move(unreadable));
      walk.unreadable.push_back(std::move(unreadable));
      continue;
    }
    std::vector<FolderEntry>& entries = listing.entries;
    std::erase_if(entries, [](const FolderEntry& entry) { return entry.isHidden; });
    SortByName(entries, lister.Names());
    for (const FolderEntry& entry : entries) {
      if (!entry.isFolder && IsProjectName(entry.name)) walk.projects.push_back(JoinPath(path, entry.name));
    }
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
      if (entry->isFolder && !entry->isLink) pending.push_back(JoinPath(path, entry->name));
    }
  }
  return walk;
}

bool HasWildcard(std::u16string_view text) { return text.find_first_of(u"*?") != std::u16string_view::npos; }

bool WildcardMatches(std::u16string_view pattern, std::u16string_view name, const NameRules& names) {
  // Greedy matching with one point to return to: the last '*' seen and the
  // name position it was tried at (linear in practice, never exponential).
  std::size_t p = 0, n = 0;
  std::size_t star = std::u16string_view::npos, starName = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == u'*') {
      star = p++;
      starName = n;
    } else if (p < pattern.size() && (pattern[p] == u'?' || names.SameIgnoringCase(pattern[p], name[n]))) {
      ++p, ++n;
    } else if (star != std::u16string_view::npos) {
      p = star + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}
