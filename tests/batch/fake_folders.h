// A folder tree held in memory for the walk's tests: each folder lists its
// entries in the order given (not sorted), links are marked as such.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "batch/project_walk.h"

class FakeFolders final : public FolderLister {
 public:
  // Adds `path` (a folder, with '\\' separators) and its entries.
  FakeFolders& Folder(const std::u16string& path, std::vector<FolderEntry> entries) {
    folders_[path] = std::move(entries);
    return *this;
  }

  std::vector<FolderEntry> List(std::u16string_view folder) override {
    const auto found = folders_.find(Key(folder));
    if (found == folders_.end()) throw std::runtime_error("no such folder in the fake");
    return found->second;
  }
  bool IsFolder(std::u16string_view path) override { return folders_.contains(Key(path)); }
  // A folder is itself, unless marked as the same as another (a link that
  // does not show as one).
  std::optional<std::string> Identity(std::u16string_view folder) override {
    const std::u16string key = Key(folder);
    const auto same = sameAs_.find(key);
    const std::u16string& identity = same == sameAs_.end() ? key : same->second;
    return std::string(identity.begin(), identity.end());
  }
  FakeFolders& SameAs(const std::u16string& path, const std::u16string& other) {
    sameAs_[path] = other;
    return *this;
  }

 private:
  // "D:\\lab\\" and "D:\\lab" name the same folder.
  static std::u16string Key(std::u16string_view path) {
    if (path.ends_with(u'\\')) path.remove_suffix(1);
    return std::u16string(path);
  }

  std::map<std::u16string, std::vector<FolderEntry>> folders_;
  std::map<std::u16string, std::u16string> sameAs_;
};

inline FolderEntry File(std::u16string name) { return {std::move(name), false, false}; }
inline FolderEntry Sub(std::u16string name) { return {std::move(name), true, false}; }
inline FolderEntry Link(std::u16string name) { return {std::move(name), true, true}; }
