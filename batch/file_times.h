// What the batch knows of a file from its folder's listing: its times (in
// the file system's unit, Windows file times) and size. The up-to-date check
// and the watch compare them.
#pragma once

#include <cstdint>

struct FileTimes {
  std::uint64_t created = 0;
  std::uint64_t written = 0;  // the last write
  // The last change of the file's content, times or attributes (every write,
  // and a copy that sets an old last write); 0 where the file system keeps
  // none (FAT, some shares).
  std::uint64_t changed = 0;
  std::uint64_t size = 0;
  friend bool operator==(const FileTimes&, const FileTimes&) = default;
};

// When an input last changed: the latest of its times. A file copied in
// keeps its last write, but is created anew and changed now; a file copied
// over another keeps the other's creation, but changes now.
constexpr std::uint64_t LastChange(const FileTimes& file) {
  std::uint64_t latest = file.created > file.written ? file.created : file.written;
  return file.changed > latest ? file.changed : latest;
}
