// The full form of a path given relative to the current folder, as the
// open-file dialog gives it; a path without one is kept as given (whoever
// opens it reports the fault).
#pragma once

#include <string>
#include <string_view>

std::wstring FullPath(std::wstring_view path);
