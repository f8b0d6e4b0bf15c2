// The long-path form of a path: the \\?\ (or \\?\UNC\) prefix before its full
// form, which the file calls take beyond their plain-path limit.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The wide file calls (CreateFileW and the others) take plain paths of up to
// MAX_PATH - 12 characters: the limit of folder names applies to every path.
inline constexpr std::size_t kWidePathPlainLimit = 260 - 12;

// A path of at most `plainLimit` characters, or one already in the long
// form (\\?\...), is returned as given. A longer one is made full; a drive path then
// gets the \\?\ prefix and a network path the \\?\UNC\ one; a device path
// (\\.\) or a path with neither stays in its full form. The limit differs
// with the call that takes the path.
std::wstring LongPathForm(std::wstring_view path, std::size_t plainLimit);

// The path without its \\?\ or \\?\UNC\ prefix (as the system gives it back).
std::wstring WithoutLongPathPrefix(std::wstring_view path);
