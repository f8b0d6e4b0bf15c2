// A folder removed with everything in it, in a bounded number of steps.
//
// Not std::filesystem::remove_all: MinGW's libstdc++ spins in it for ever
// when a listed entry is gone before it is removed (its iterator does not
// move on when remove() finds nothing). Wine lists a file whose deletion
// waits for another process's handle (a child's output file, held for a
// moment by a process the child started) until that handle closes, so a
// test's clean-up met exactly that and ran into the suite's time limit.
#pragma once

#include <filesystem>
#include <system_error>

// Removes `root` and everything in it. An entry that vanishes while this
// runs counts as removed. Returns false if anything was left (a file still
// held, a folder whose listing changed three times over): the caller decides
// whether to try again later.
inline bool RemoveTree(const std::filesystem::path& root, int depth = 0) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::file_status status = fs::symlink_status(root, error);
  if (status.type() == fs::file_type::not_found) return true;
  if (error) return false;
  if (status.type() == fs::file_type::directory && depth < 64) {
    for (int pass = 0; pass < 3; ++pass) {
      bool removedAll = true;
      std::error_code listing;
      for (fs::directory_iterator it(root, listing), end; !listing && it != end; it.increment(listing)) {
        removedAll = RemoveTree(it->path(), depth + 1) && removedAll;
      }
      if (!listing && removedAll) break;
    }
  }
  fs::remove(root, error);
  return !fs::exists(root, error) && !error;
}
