#include "ui/winui/application_title.h"

#include <windows.h>

#include "text/path_parts.h"
#include "win32/win32_text.h"

namespace winui {

std::wstring ApplicationTitleFromPath(std::wstring_view programPath) {
  std::wstring_view name = WideView(FileNameOf(U16View(programPath), PathColons::All));
  name = name.substr(0, name.find(L'.'));
  std::wstring title(name);
  if (title.size() > 1) {
    // The user's locale decides what lower case is, as elsewhere in Windows.
    CharLowerBuffW(title.data() + 1, static_cast<DWORD>(title.size() - 1));
  }
  return title;
}

}  // namespace winui
