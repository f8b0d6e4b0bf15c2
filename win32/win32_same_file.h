// Whether two paths name the same file, as Windows resolves them.
#pragma once

#include <string_view>

// Equal full paths, ignoring case as the file system does, or, when both
// exist, the same volume and file index (hard links, short names).
bool Win32IsSameFile(std::u16string_view a, std::u16string_view b);
