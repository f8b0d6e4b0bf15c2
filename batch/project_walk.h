// What a folder or a wildcard given for the queue stands for: the projects
// (.cpr) under a folder, its subfolders included, and the names a wildcard
// matches, in the order Explorer lists them. The listing itself comes from a
// FolderLister (the file system on Windows, a table in tests).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct FolderEntry {
  std::u16string name;  // the name alone, without its folder
  bool isFolder = false;
  // A junction or symbolic link: never followed in a walk, so that a link to
  // a folder above cannot make it endless.
  bool isLink = false;
};

class FolderLister {
 public:
  virtual ~FolderLister() = default;
  // The entries of `folder` ("." and ".." left out), in any order. Throws
  // when the folder cannot be read, with its name and the cause.
  virtual std::vector<FolderEntry> List(std::u16string_view folder) = 0;
  // True when `path` names an existing folder.
  virtual bool IsFolder(std::u16string_view path) = 0;
  // What tells the folder apart from every other on the machine, whatever the
  // path it is reached by (volume and file index on Windows); none when it
  // cannot be told. A folder met again through a link that does not show as
  // one (some file systems) is then walked only once.
  virtual std::optional<std::string> Identity(std::u16string_view folder) = 0;
};

// `name` inside `folder`, with one separator between them; an empty folder
// is the current one.
std::u16string JoinPath(std::u16string_view folder, std::u16string_view name);

// A project file name: it ends in ".cpr", in any case.
bool IsProjectName(std::u16string_view name);

// Every project under `folder`: its files by name, then each subfolder's
// projects, subfolders also by name. Links to folders are not followed, and
// no folder is walked twice.
std::vector<std::u16string> ProjectsUnder(std::u16string_view folder, FolderLister& lister);

// True when the text holds a wildcard ('*' or '?').
bool HasWildcard(std::u16string_view text);

// Whether `name` matches `pattern`: '*' stands for any run of characters,
// '?' for any one; Latin letters match in either case.
bool WildcardMatches(std::u16string_view pattern, std::u16string_view name);
