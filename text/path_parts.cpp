/*
 * Splits, joins and tests Windows paths purely as text. FileNameStart finds the split point, and
 * FileNameOf and FolderOf both cut there, so with the default colons they agree on where a name
 * begins. The views they return point into the caller's path and last no longer than its text
 * does.
 */
#include "text/path_parts.h"

#include <algorithm>

#include "text/latin_case.h"

std::size_t FileNameStart(std::u16string_view path, PathColons colons) {
  const std::size_t separator = colons == PathColons::All ? path.find_last_of(u"\\/:") : path.find_last_of(u"\\/");
  if (separator != std::u16string_view::npos) return separator + 1;
  if (path.size() >= 2 && path[1] == u':') return 2;
  return 0;
}

std::u16string_view FileNameOf(std::u16string_view path, PathColons colons) {
  return path.substr(FileNameStart(path, colons));
}

std::u16string_view FolderOf(std::u16string_view path) {
  std::size_t end = FileNameStart(path);
  if (end == 0 || !IsPathSeparator(path[end - 1])) return path.substr(0, end);
  // The separator of a root: "\" alone, or right after a drive ("C:\", "\\?\C:\").
  const bool isRoot = end == 1 || (end >= 3 && path[end - 2] == u':');
  // For "C:\a\b.cpr" end is 5 and path[3] is 'a', so the separator is dropped; for "C:\b.cpr" end
  // is 3 and path[1] is the colon, so it stays.
  return path.substr(0, isRoot ? end : end - 1);
}

std::u16string JoinPath(std::u16string_view folder, std::u16string_view name) {
  std::u16string path(folder);
  if (!path.empty() && !IsPathSeparator(path.back()) && path.back() != u':') path += u'\\';
  path += name;
  return path;
}

bool HasExtension(std::u16string_view name, std::u16string_view extension) {
  // Without this check the subtraction below would wrap round for a name shorter than the
  // extension.
  if (name.size() < extension.size()) return false;
  const std::u16string_view tail = name.substr(name.size() - extension.size());
  return std::equal(tail.begin(), tail.end(), extension.begin(),
                    [](char16_t a, char16_t b) { return LatinLowerCase(a) == LatinLowerCase(b); });
}

bool IsFullPath(std::u16string_view path) {
  const auto isLetter = [](char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); };
  if (path.size() >= 3 && isLetter(path[0]) && path[1] == u':' && IsPathSeparator(path[2])) return true;
  // Two separators and a name after them: a server's, or the system's "?" or ".".
  return path.size() >= 3 && IsPathSeparator(path[0]) && IsPathSeparator(path[1]) && !IsPathSeparator(path[2]);
}
