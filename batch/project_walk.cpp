#include "batch/project_walk.h"

#include <algorithm>
#include <set>

#include "batch/natural_order.h"

namespace {

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

char16_t Folded(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

bool ByName(const FolderEntry& a, const FolderEntry& b) { return NaturalNameLess(a.name, b.name); }

// The identities of the folders walked so far.
using Walked = std::set<std::string>;

void CollectProjects(std::u16string_view folder, FolderLister& lister, Walked& walked,
                     std::vector<std::u16string>& projects) {
  if (const std::optional<std::string> identity = lister.Identity(folder)) {
    if (!walked.insert(*identity).second) return;
  }
  std::vector<FolderEntry> entries = lister.List(folder);
  std::sort(entries.begin(), entries.end(), ByName);
  for (const FolderEntry& entry : entries) {
    if (!entry.isFolder && IsProjectName(entry.name)) projects.push_back(JoinPath(folder, entry.name));
  }
  for (const FolderEntry& entry : entries) {
    if (entry.isFolder && !entry.isLink) CollectProjects(JoinPath(folder, entry.name), lister, walked, projects);
  }
}

}  // namespace

std::u16string JoinPath(std::u16string_view folder, std::u16string_view name) {
  std::u16string path(folder);
  // "C:" names the drive's current folder: "C:name" stays inside it.
  if (!path.empty() && !IsSeparator(path.back()) && path.back() != u':') path += u'\\';
  path += name;
  return path;
}

bool IsProjectName(std::u16string_view name) {
  constexpr std::u16string_view kExtension = u".cpr";
  if (name.size() < kExtension.size()) return false;
  const std::u16string_view tail = name.substr(name.size() - kExtension.size());
  return std::equal(tail.begin(), tail.end(), kExtension.begin(),
                    [](char16_t a, char16_t b) { return Folded(a) == b; });
}

std::vector<std::u16string> ProjectsUnder(std::u16string_view folder, FolderLister& lister) {
  std::vector<std::u16string> projects;
  Walked walked;
  CollectProjects(folder, lister, walked, projects);
  return projects;
}

bool HasWildcard(std::u16string_view text) { return text.find_first_of(u"*?") != std::u16string_view::npos; }

bool WildcardMatches(std::u16string_view pattern, std::u16string_view name) {
  // Greedy matching with one point to return to: the last '*' seen and the
  // name position it was tried at (linear in practice, never exponential).
  std::size_t p = 0, n = 0;
  std::size_t star = std::u16string_view::npos, starName = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == u'*') {
      star = p++;
      starName = n;
    } else if (p < pattern.size() && (pattern[p] == u'?' || Folded(pattern[p]) == Folded(name[n]))) {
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
