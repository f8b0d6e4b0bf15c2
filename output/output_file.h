// An open output file as the conversion run uses it. The bytes go to a file of
// their own until Close puts it in place of the output, so that the output
// keeps what it held when the conversion does not complete. On Windows it is
// the file of win32_output_file.h; tests use fakes.
#pragma once

#include <cstdint>
#include <string>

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
  // Hands the buffered bytes over, makes sure they reached the disk, closes
  // the file and puts it in place of the output; its last write is then the
  // time the file was made (just before the run opens the project). Throws
  // OutputError, and the output then holds what it held before.
  virtual void Close() = 0;
  // For a conversion that did not complete, also after a failed Close: drops
  // the buffered bytes, empties the file written, closes it and deletes it,
  // and tells whether it is gone (a file system that refuses the deletion
  // keeps it, empty). The output is not touched. Never throws; a second call
  // answers as the first.
  virtual AbandonResult Abandon() noexcept = 0;
  // The file the bytes go to until Close: the output's temporary, or the
  // output itself when it is written in place (a device).
  virtual std::u16string PathWritten() const = 0;
};
