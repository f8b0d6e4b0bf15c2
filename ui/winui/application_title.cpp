#include "ui/winui/application_title.h"

#include <windows.h>

namespace winui {

std::wstring ApplicationTitleFromPath(std::wstring_view programPath) {
  const std::size_t slash = programPath.find_last_of(L"\\/:");
  std::wstring_view name = slash == std::wstring_view::npos ? programPath : programPath.substr(slash + 1);
  name = name.substr(0, name.find(L'.'));
  std::wstring title(name);
  if (title.size() > 1) {
    // The user's locale decides what lower case is, as elsewhere in Windows.
    CharLowerBuffW(title.data() + 1, static_cast<DWORD>(title.size() - 1));
  }
  return title;
}

}  // namespace winui
