// An open output file as the conversion run uses it. On Windows it is the
// file made with CreateFileW (win32_output_file.h); tests use fakes.
#pragma once

#include "output/text_output.h"

class OutputFile {
 public:
  virtual ~OutputFile() = default;
  virtual TextOutput& Text() = 0;
  // Hands the buffered bytes over and closes the file. Throws OutputError.
  virtual void Close() = 0;
  // For a conversion that did not complete: closes the file without the
  // buffered bytes and deletes it (the run created it). Never throws.
  virtual void Abandon() noexcept = 0;
};
