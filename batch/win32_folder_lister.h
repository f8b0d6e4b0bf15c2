// The file system's folders for the walk and the wildcards (Windows).
#pragma once

#include "batch/project_walk.h"

class Win32FolderLister final : public FolderLister {
 public:
  // Throws std::runtime_error naming the folder and the system's error code
  // when it cannot be read.
  std::vector<FolderEntry> List(std::u16string_view folder) override;
  bool IsFolder(std::u16string_view path) override;
  std::optional<std::string> Identity(std::u16string_view folder) override;
};
