#include "summary/figures_cache.h"

#include <charconv>
#include <vector>

#include "text/path_parts.h"
#include "text/utf8.h"

namespace {

// The first line; a file without it is none of this program's caches.
constexpr std::string_view kHeading = "Vantorel figures cache 1\n";

// One line a picture: its path, size and last write, then the figures'
// lines, all separated by tabs (which neither a path nor the figures'
// lines can hold: map_figures.h turns control characters into spaces).
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (std::size_t start = 0;;) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

bool Number(std::string_view text, std::uint64_t& value) {
  const std::from_chars_result result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size() && !text.empty();
}

}  // namespace

FiguresCache::FiguresCache(std::string_view previous) {
  if (!previous.starts_with(kHeading)) return;
  previous.remove_prefix(kHeading.size());
  while (!previous.empty()) {
    const std::size_t end = previous.find('\n');
    if (end == std::string_view::npos) return;  // cut short: the last line is left out
    const std::vector<std::string_view> fields = Fields(previous.substr(0, end));
    previous.remove_prefix(end + 1);
    Version version;
    if (fields.size() < 4 || !Number(fields[1], version.size) || !Number(fields[2], version.written)) continue;
    for (std::size_t i = 3; i < fields.size(); ++i) (version.text += fields[i]) += '\n';
    previous_.insert_or_assign(U16FromUtf8(fields[0]), std::move(version));
  }
}

const std::string* FiguresCache::Known(std::u16string_view picture, std::uint64_t size, std::uint64_t written) const {
  const auto found = previous_.find(picture);
  if (found == previous_.end() || found->second.size != size || found->second.written != written) return nullptr;
  return &found->second.text;
}

void FiguresCache::Keep(std::u16string_view picture, std::uint64_t size, std::uint64_t written, std::string text) {
  if (text.find('\t') != std::string::npos) return;  // never so (see Fields): such figures are read again
  kept_.insert_or_assign(std::u16string(picture), Version{.size = size, .written = written, .text = std::move(text)});
}

std::string FiguresCache::Bytes() const {
  std::string out(kHeading);
  for (const auto& [picture, version] : kept_) {
    out += Utf8FromUtf16(picture);
    out += '\t' + std::to_string(version.size) + '\t' + std::to_string(version.written);
    std::string_view text = version.text;
    while (!text.empty()) {
      const std::size_t end = text.find('\n');
      out += '\t';
      out += text.substr(0, end);
      if (end == std::string_view::npos) break;
      text.remove_prefix(end + 1);
    }
    out += '\n';
  }
  return out;
}

std::u16string FiguresCachePath(std::u16string_view page) {
  const std::u16string_view name = FileNameOf(page);
  const std::size_t dot = name.rfind(u'.');
  const std::size_t keep = page.size() - name.size() + (dot == std::u16string_view::npos ? name.size() : dot);
  return std::u16string(page.substr(0, keep)) + u".figures";
}
