// The figures of the pictures a summary showed, kept beside its page
// (FILE.figures for FILE.html) so that the next run's page reads only the
// pictures written since: with `--update --summary` over thousands of maps
// that are up to date, opening every picture again would cost more than the
// whole check. A picture is known by its path, its size and its last write
// as its folder's listing gives them (the file system's units); any change
// to it makes it read again. A cache that is damaged, missing or of another
// version is empty: nothing worse than reading every picture.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

class FiguresCache {
 public:
  FiguresCache() = default;
  // The cache file's bytes, as Bytes() wrote them.
  explicit FiguresCache(std::string_view previous);

  // The figures' text (picture/map_figures.h) of `picture` at that size and
  // last write, when the cache it was made from held it; null else.
  const std::string* Known(std::u16string_view picture, std::uint64_t size, std::uint64_t written) const;
  // Kept for the next run.
  void Keep(std::u16string_view picture, std::uint64_t size, std::uint64_t written, std::string text);
  // What was kept, as the cache file's bytes.
  std::string Bytes() const;

 private:
  struct Version {
    std::uint64_t size = 0, written = 0;
    std::string text;
  };
  std::map<std::u16string, Version, std::less<>> previous_, kept_;
};

// "D:\lab\night.figures" for "D:\lab\night.html".
std::u16string FiguresCachePath(std::u16string_view page);
