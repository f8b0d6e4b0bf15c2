// The full form of a path given relative to the current folder.
#pragma once

#include <string>
#include <string_view>

std::wstring FullPath(std::wstring_view path);
