#include "ui/handed_paths.h"

#include <cstring>

std::wstring EncodeHandedPaths(const std::vector<std::wstring>& paths) {
  std::wstring data;
  for (const std::wstring& path : paths) {
    data += path;
    data.push_back(L'\0');
  }
  return data;
}

std::optional<std::vector<std::wstring>> DecodeHandedPaths(const void* data, std::size_t bytes) {
  if (data == nullptr || bytes == 0 || bytes % sizeof(wchar_t) != 0) return std::nullopt;
  std::wstring text(bytes / sizeof(wchar_t), L'\0');
  std::memcpy(text.data(), data, bytes);
  if (text.back() != L'\0') return std::nullopt;
  std::vector<std::wstring> paths;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find(L'\0', start);
    if (end == start) return std::nullopt;
    paths.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return paths;
}
