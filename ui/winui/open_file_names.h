// Reads the names that GetOpenFileNameW wrote with OFN_ALLOWMULTISELECT |
// OFN_EXPLORER: either one full path, or the folder followed by the file
// names, each ended by a NUL and the whole ended by an empty string.
#pragma once

#include <string>
#include <vector>

namespace winui {

std::vector<std::wstring> SplitOpenFileNames(const wchar_t* buffer);

}  // namespace winui
