// The application title that captions every message box: the program file's
// name without its folder, cut at its first ".", every character after the
// first in lower case ("C:\Tools\MYCONV.EXE" gives "Myconv").
#pragma once

#include <string>
#include <string_view>

namespace winui {

std::wstring ApplicationTitleFromPath(std::wstring_view programPath);

}  // namespace winui
