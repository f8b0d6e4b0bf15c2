// The file system of a summary held in memory: files by path, every read
// counted, writes kept or refused; and a picture that carries a small map's
// figures.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>

#include "output/output_error.h"
#include "picture/map_figures.h"
#include "picture/png_file.h"
#include "summary/summary_files.h"
#include "text/decimal_utf16.h"

class FakeSummaryFiles final : public SummaryFiles {
 public:
  std::map<std::u16string, std::string> files;
  std::multiset<std::u16string> reads;  // every ReadStart, by path
  std::set<std::u16string> unwritable;  // Write throws OutputError(5)
  std::map<std::u16string, std::string> written;
  std::map<std::u16string, std::uint64_t> stamps;  // a file's last write, 0 unless set

  std::optional<std::string> ReadStart(std::u16string_view path, std::size_t size) override {
    reads.insert(std::u16string(path));
    const auto found = files.find(std::u16string(path));
    if (found == files.end()) return std::nullopt;
    return found->second.substr(0, size);
  }
  std::optional<Facts> FactsOf(std::u16string_view path) override {
    const auto found = files.find(std::u16string(path));
    if (found == files.end()) return std::nullopt;
    return Facts{.size = found->second.size(), .written = u"2026-12-18 07:21:49", .stamp = stamps[found->first]};
  }
  void Write(std::u16string_view path, std::string_view bytes) override {
    if (unwritable.contains(std::u16string(path))) throw OutputError(5);
    written[std::u16string(path)] = bytes;
  }
  std::u16string Now() override { return u"2026-12-18 08:00:00"; }
  std::u16string LocalTime(std::uint64_t fileTime) override {
    return u"time " + DecimalUtf16(static_cast<long long>(fileTime));
  }
};

// A picture of a 2 x 1 map with one point of phase 1 and one unindexed.
inline std::string PictureWithFigures(std::u16string_view name) {
  MapDescription map{.xCells = 2,
                     .yCells = 1,
                     .xStep = 0.5,
                     .yStep = 0.5,
                     .projectName = std::u16string(name),
                     .phases = {{.shortName = u"Iron", .laueCode = 11}}};
  MapFigures figures(map);
  figures.Add(1, 200, 0.5);
  figures.Add(0, 10, 0);
  return PngFileOf(PictureImage(2, 1), {{.keyword = kFiguresKeyword, .text = figures.Text("1.0.0")}});
}
