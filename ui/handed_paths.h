// Paths handed from a second start of the window program to the open window
// (Explorer starts a verb once per selected file): a WM_COPYDATA message of
// the kind kHandedPathsKind whose data are, in UTF-16, the name of the
// hand-over's claim (hand_over_claim.h) and then the full paths, each ended
// by a NUL. A start without paths hands over the claim's name alone.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr ULONG_PTR kHandedPathsKind = 0x56544F32;  // "VTO2"

struct HandedPaths {
  std::wstring claim;
  std::vector<std::wstring> paths;
};

std::wstring EncodeHandedPaths(std::wstring_view claim, const std::vector<std::wstring>& paths);
// Nothing when the data are not such a list (an odd size, no final NUL, no
// claim, an empty path).
std::optional<HandedPaths> DecodeHandedPaths(const void* data, std::size_t bytes);

// Why a window takes no paths now.
enum class HandOverRefusal {
  kNone,       // it takes them
  kEnding,     // it has reached its end: the start waits for it to end and opens its own window
  kCancelled,  // its start-up was cancelled: the start ends as that one did
};

// What a window does with a WM_COPYDATA message: the paths, once its claim is
// decided for the window; nothing when the message is no hand-over, its
// start has given up, or the window refuses (then the claim says why).
std::optional<std::vector<std::wstring>> AcceptHandedPaths(LPARAM copyData, HandOverRefusal refusal);
