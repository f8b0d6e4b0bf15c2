// A folder tree held in memory for the walk's tests (and the window's drops): each folder lists its
// entries in the order given (not sorted), links are marked as such; a folder
// may be unreadable, or its listing may fail after some entries.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "batch/project_walk.h"

class FakeFolders final : public FolderLister {
 public:
  // Adds `path` (a folder, with '\\' separators) and its entries. Each
  // folder has an identity of its own.
  FakeFolders& Folder(const std::u16string& path, std::vector<FolderEntry> entries) {
    FolderIdentity identity;
    identity.volume = 7;
    identity.file[0] = static_cast<std::uint8_t>(++foldersMade_);
    identity.file[1] = static_cast<std::uint8_t>(foldersMade_ >> 8);
    folders_[Key(path)] = {std::move(entries), u"", identity};
    return *this;
  }
  // A folder that exists but cannot be listed.
  FakeFolders& Unreadable(const std::u16string& path, std::u16string problem) {
    Folder(path, {});
    folders_[Key(path)].problem = std::move(problem);
    return *this;
  }
  // A folder whose listing gives these entries and then fails.
  FakeFolders& FailsMidway(const std::u16string& path, std::vector<FolderEntry> entries, std::u16string problem) {
    Folder(path, std::move(entries));
    folders_[Key(path)].problem = std::move(problem);
    return *this;
  }
  // The folder reached by `path` is the one at `other` (a link that does not
  // show as one): it has the same identity.
  FakeFolders& SameAs(const std::u16string& path, const std::u16string& other) {
    folders_.at(Key(path)).identity = folders_.at(Key(other)).identity;
    return *this;
  }
  FakeFolders& WithIdentity(const std::u16string& path, const FolderIdentity& identity) {
    folders_.at(Key(path)).identity = identity;
    return *this;
  }

  FolderListing List(std::u16string_view folder) override {
    const auto found = folders_.find(Key(folder));
    if (found == folders_.end()) throw std::logic_error("no such folder in the fake");
    return {found->second.entries, found->second.problem};
  }
  bool IsFolder(std::u16string_view path) override { return folders_.contains(Key(path)); }
  std::optional<FolderIdentity> Identity(std::u16string_view folder) override {
    const auto found = folders_.find(Key(folder));
    if (found == folders_.end()) return std::nullopt;
    return found->second.identity;
  }

 private:
  struct Listed {
    std::vector<FolderEntry> entries;
    std::u16string problem;
    FolderIdentity identity;
  };

  // "D:\\lab\\" and "D:\\lab" name the same folder.
  static std::u16string Key(std::u16string_view path) {
    if (path.ends_with(u'\\')) path.remove_suffix(1);
    return std::u16string(path);
  }

  std::map<std::u16string, Listed> folders_;
  int foldersMade_ = 0;
};

inline FolderEntry File(std::u16string name) { return {.name = std::move(name)}; }
inline FolderEntry Sub(std::u16string name) { return {.name = std::move(name), .isFolder = true}; }
inline FolderEntry Link(std::u16string name) { return {.name = std::move(name), .isFolder = true, .isLink = true}; }
// Hidden or system, as Explorer does not show it.
inline FolderEntry Hidden(FolderEntry entry) {
  entry.isHidden = true;
  return entry;
}
