// An open output file as the conversion run uses it. On Windows it is the
// file made with CreateFileW (win32_output_file.h); tests use fakes.
#pragma once

#include <cstdint>

#include "output/text_output.h"

// What became of an abandoned output file.
struct AbandonResult {
  bool removed = true;    // nothing of it is left (or it was never a file on disk)
  std::int32_t code = 0;  // when not removed: the system's code of the failed removal
  bool emptied = true;    // when not removed: its content was cut to nothing
};

class OutputFile {
 public:
  virtual ~OutputFile() = default;
  virtual TextOutput& Text() = 0;
  // Hands the buffered bytes over and closes the file. Throws OutputError.
  virtual void Close() = 0;
  // For a conversion that did not complete, also after a failed Close: drops
  // the buffered bytes, empties the file, closes it and deletes it (the run
  // created it), and tells whether it is gone: a reader that holds it open
  // without delete sharing keeps it, empty. Never throws; a second call
  // answers as the first.
  virtual AbandonResult Abandon() noexcept = 0;
};
