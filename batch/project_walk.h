// What a folder or a wildcard given for the queue stands for: the projects
// (.cpr) under a folder, its subfolders included, and the names a wildcard
// matches, in the order Explorer lists them and as Explorer shows them
// (hidden and system entries left out). The listing itself comes from a
// FolderLister (the file system on Windows, a table in tests).
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "batch/file_times.h"

struct FolderEntry {
  std::u16string name;  // the name alone, without its folder
  bool isFolder = false;
  // A junction or symbolic link: never followed in a walk, so that a link to
  // a folder above cannot make it endless.
  bool isLink = false;
  // Hidden or system: Explorer does not show it by default, so neither a
  // walk nor a wildcard takes it (the "._map.cpr" that copying from another
  // system leaves beside each file, "System Volume Information").
  bool isHidden = false;
  // Its times and size, where the listing tells them (the file system's
  // does; a listing made up for a test may leave them out).
  FileTimes times{};
};

// One folder's listing. A listing that could not be made, or that ended on
// an error before its last entry, has a problem: its entries are then
// incomplete and are not used.
struct FolderListing {
  std::vector<FolderEntry> entries;
  std::u16string problem;  // the system's text and code ("Access is denied (code 5)"); empty when complete
};

// What tells a folder apart from every other on the machine, whatever the
// path it is reached by: the volume and the file's 128-bit identity (a
// 64-bit file index fills the low 8 bytes where the file system has only
// that). An identity of all zeros says nothing: some file systems give it to
// every folder.
struct FolderIdentity {
  std::uint64_t volume = 0;
  std::array<std::uint8_t, 16> file{};
  auto operator<=>(const FolderIdentity&) const = default;
  bool Known() const { return file != std::array<std::uint8_t, 16>{}; }
};

// How the system compares names: the order in which Explorer lists them, and
// which characters a file name holds the same (case ignored). These rules are
// the portable ones: numbers compared as numbers, only Latin letters folded,
// everything else by code unit. On Windows the system's own take their place
// (batch/win32_name_rules.h).
class NameRules {
 public:
  virtual ~NameRules() = default;
  // A strict weak order that is also total: names equal in Explorer's order
  // (only case differs) fall back to comparing their code units, so that
  // every listing sorts the same way.
  virtual bool Less(std::u16string_view a, std::u16string_view b) const;
  // The character that stands for `c` and for every character the file
  // system holds the same as `c` (its other case): names compare equal with
  // case ignored exactly when their keys do.
  virtual char16_t CaseKey(char16_t c) const;
  bool SameIgnoringCase(char16_t a, char16_t b) const { return a == b || CaseKey(a) == CaseKey(b); }
  // The name with every character replaced by its key.
  std::u16string KeyOf(std::u16string_view name) const;
};

class FolderLister {
 public:
  virtual ~FolderLister() = default;
  // The entries of `folder` ("." and ".." left out), in any order.
  virtual FolderListing List(std::u16string_view folder) = 0;
  // True when `path` names an existing folder.
  virtual bool IsFolder(std::u16string_view path) = 0;
  // None when it cannot be told. A folder met again through a link that does
  // not show as one (some file systems) is then walked only once.
  virtual std::optional<FolderIdentity> Identity(std::u16string_view folder) = 0;
  // The rules the names of this file system follow; the portable ones unless
  // the lister says otherwise.
  virtual const NameRules& Names() const;
};

// A folder whose projects are left out because it could not be listed.
struct UnreadableFolder {
  std::u16string path;
  std::u16string problem;  // as FolderListing::problem
};

// The folder a walk started from could not be listed. Its text names the
// folder and the cause.
class UnreadableFolderError : public std::runtime_error {
 public:
  explicit UnreadableFolderError(UnreadableFolder folder);
  const UnreadableFolder& folder() const { return folder_; }

 private:
  UnreadableFolder folder_;
};

struct FolderWalk {
  std::vector<std::u16string> projects;
  // Subfolders that could not be listed: said to the user, and the walk
  // goes on without them.
  std::vector<UnreadableFolder> unreadable;
};

// A project file name: it ends in ".cpr", in any case.
bool IsProjectName(std::u16string_view name);

// Every project under `folder`: its files by name, then each subfolder's
// projects, subfolders also by name. Hidden and system entries are left
// out, links to folders are not followed, and no folder is walked twice.
// Throws UnreadableFolderError when `folder` itself cannot be listed.
FolderWalk ProjectsUnder(std::u16string_view folder, FolderLister& lister);

// True when the text holds a wildcard ('*' or '?').
bool HasWildcard(std::u16string_view text);

// Whether `name` matches `pattern`: '*' stands for any run of characters,
// '?' for any one; letters match in either case as `names` says.
bool WildcardMatches(std::u16string_view pattern, std::u16string_view name, const NameRules& names);
