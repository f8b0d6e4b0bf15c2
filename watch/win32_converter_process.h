// The watch's converter on Windows: each set of finished projects is
// converted by a process of its own, the console converter started again as
// "vantorel-cli --watch-converter --core-library FILE", which reads the
// projects from its input, one per line, and tells what became of each on
// its output (watch/converter_lines.h). A crash of the core library on a
// damaged project ends that process only: the watch reports it and goes on.
// The converters share the watch's console, in a process group of their own
// (Ctrl+C reaches the watch alone), and belong to a job that ends them with
// the watch, however it ends. The watch ends its converter itself: when its
// stop is requested, however it came (the converter
// is asked to stop through the end of its input, which leaves the output it
// was writing as it was, and ended after a few seconds if it does not), and
// when the converter tells no progress for the stall limit (a core library
// that hangs).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "watch/watch_loop.h"
#include "win32/win32_handle.h"

class Win32ConverterProcess final : public WatchConverter {
 public:
  // `program`: the console converter; `coreLibrary`: the library its
  // converters bind (the one the watch found and checked).
  // `pictures`: the converters also make each project's picture. `stop`: an
  // event signalled when the watch is to stop; `stallMilliseconds`: how long
  // a converter may tell nothing before it is ended.
  Win32ConverterProcess(std::u16string program, std::u16string coreLibrary, bool pictures, HANDLE stop,
                        std::uint64_t stallMilliseconds);

  void Convert(const std::vector<std::u16string>& projects,
               const std::function<void(const WatchOutcome&)>& outcome) override;

 private:
  std::u16string program_;
  std::u16string coreLibrary_;
  bool pictures_;
  HANDLE stop_;
  std::uint64_t stallMilliseconds_;
  UniqueHandle job_;
};
