// Paths handed from a second start of the window program to the open window
// (Explorer starts a verb once per selected file): a WM_COPYDATA message of
// the kind kHandedPathsKind whose data are the full paths, each ended by a
// NUL, in UTF-16.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

inline constexpr ULONG_PTR kHandedPathsKind = 0x56544F31;  // "VTO1"

std::wstring EncodeHandedPaths(const std::vector<std::wstring>& paths);
// Nothing when the data are not such a list (an odd size, no final NUL, an
// empty path).
std::optional<std::vector<std::wstring>> DecodeHandedPaths(const void* data, std::size_t bytes);
