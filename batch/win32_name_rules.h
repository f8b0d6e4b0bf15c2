// The system's own rules for names (Windows): Explorer's order, which is
// StrCmpLogicalW's, and the file system's comparison of characters with case
// ignored, which folds every letter that has a case, not only Latin ones.
#pragma once

#include "batch/project_walk.h"

class Win32NameRules final : public NameRules {
 public:
  bool Less(std::u16string_view a, std::u16string_view b) const override;
  bool SameIgnoringCase(char16_t a, char16_t b) const override;
};
