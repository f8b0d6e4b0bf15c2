// The file system's folders for the walk and the wildcards (Windows), with
// the system's own rules for names.
#pragma once

#include "batch/project_walk.h"
#include "batch/win32_name_rules.h"

class Win32FolderLister final : public FolderLister {
 public:
  // A folder that cannot be listed, or whose listing ends on an error other
  // than the end of the list, has the system's text and code as its problem.
  FolderListing List(std::u16string_view folder) override;
  bool IsFolder(std::u16string_view path) override;
  // The 128-bit identity where the file system has one, else the volume and
  // the 64-bit file index.
  std::optional<FolderIdentity> Identity(std::u16string_view folder) override;
  const NameRules& Names() const override { return names_; }

 private:
  Win32NameRules names_;
};
