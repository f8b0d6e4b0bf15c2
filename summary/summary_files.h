// The file system as a summary sees it: the first bytes of a picture, what
// the folder's listing tells of a .ctf file (its size and last write, never
// its content), and a file written whole. On Windows, win32_summary_files.h;
// tests use fakes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class SummaryFiles {
 public:
  struct Facts {
    std::uint64_t size = 0;
    std::u16string written;   // the last write, local time: "2026-12-18 07:21:49"
    std::uint64_t stamp = 0;  // the last write in the file system's units, to tell versions apart
  };

  virtual ~SummaryFiles() = default;
  // Up to `size` bytes from the start of the file (fewer at its end);
  // nullopt when it is missing or cannot be read. Called from several
  // threads at once.
  virtual std::optional<std::string> ReadStart(std::u16string_view path, std::size_t size) = 0;
  // The file's size and last write, without opening it; nullopt when it is
  // missing or a folder.
  virtual std::optional<Facts> FactsOf(std::u16string_view path) = 0;
  // Writes `bytes` as the file `path`: under a temporary name, put in place
  // once complete, so that the file holds the new bytes or the old ones.
  // Throws OutputError.
  virtual void Write(std::u16string_view path, std::string_view bytes) = 0;
  // The local time now, as Facts::written gives it.
  virtual std::u16string Now() = 0;
  // A file time of a folder's listing (the file system's units) as local
  // time, as Facts::written gives it.
  virtual std::u16string LocalTime(std::uint64_t fileTime) = 0;
};
