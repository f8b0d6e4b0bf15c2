// The system's own rules for names (Windows): Explorer's order, which is
// StrCmpLogicalW's, and the file system's comparison of characters with case
// ignored, which folds every letter that has a case, not only Latin ones.
#pragma once

#include "batch/project_walk.h"

class Win32NameRules final : public NameRules {
 public:
  bool Less(std::u16string_view a, std::u16string_view b) const override;
  // The character's upper case by the system's invariant table, as file
  // names are compared with case ignored (the same in every locale).
  char16_t CaseKey(char16_t c) const override;
};
