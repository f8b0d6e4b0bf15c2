// Whether another program holds a file open for writing (Windows): a file
// that cannot be opened for reading by a handle that lets no one else write
// (a sharing violation) is still being written.
#pragma once

#include "watch/project_watch.h"

class Win32InputProbe final : public InputProbe {
 public:
  bool WrittenElsewhere(std::u16string_view path) override;
};
