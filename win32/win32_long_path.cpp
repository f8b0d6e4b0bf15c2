/*
 * Adds or strips the long-path prefix by looking at the text; only a path over the limit goes
 * through FullPath.
 */
#include "win32/win32_long_path.h"

#include "win32/win32_full_path.h"

std::wstring LongPathForm(std::wstring_view path, std::size_t plainLimit) {
  std::wstring plain(path);
  if (plain.size() <= plainLimit || plain.starts_with(L"\\\\?\\")) return plain;
  // Windows does not resolve relative parts or forward slashes behind \\?\, so the path is made
  // full first.
  std::wstring full = FullPath(plain);
  if (full.starts_with(L"\\\\?\\") || full.starts_with(L"\\\\.\\")) return full;
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  if (full.size() >= 3 && full[1] == L':' && full[2] == L'\\') return L"\\\\?\\" + full;
  return full;
}

std::wstring WithoutLongPathPrefix(std::wstring_view path) {
  // Tested before the shorter prefix, which would also match and turn \\?\UNC\server\x into
  // UNC\server\x.
  if (path.starts_with(L"\\\\?\\UNC\\")) return L"\\\\" + std::wstring(path.substr(8));
  if (path.starts_with(L"\\\\?\\")) return std::wstring(path.substr(4));
  return std::wstring(path);
}
