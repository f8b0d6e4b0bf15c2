/*
 * Splits the dialog's buffer at its NULs and, when there are several parts, joins the first, the
 * folder, with each name after it.
 */
#include "ui/winui/open_file_names.h"

#include <cwchar>

namespace winui {
namespace {

bool IsAbsolute(const std::wstring& name) {
  if (name.size() >= 2 && name[1] == L':') return true;
  return !name.empty() && (name[0] == L'\\' || name[0] == L'/');
}

}  // namespace

std::vector<std::wstring> SplitOpenFileNames(const wchar_t* buffer) {
  std::vector<std::wstring> parts;
  // Stops at the empty string, so an empty buffer gives no parts.
  for (const wchar_t* p = buffer; *p != L'\0'; p += std::wcslen(p) + 1) parts.emplace_back(p);
  if (parts.size() <= 1) return parts;  // one file: already its full path

  const std::wstring& folder = parts.front();
  std::vector<std::wstring> paths;
  for (std::size_t i = 1; i < parts.size(); ++i) {
    const std::wstring& name = parts[i];
    if (IsAbsolute(name)) {
      paths.push_back(name);
    } else if (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/')) {
      paths.push_back(folder + name);  // a drive's root, "C:\"
    } else {
      // Folder "C:\a" and name "b.txt" give "C:\a\b.txt".
      paths.push_back(folder + L'\\' + name);
    }
  }
  return paths;
}

}  // namespace winui
