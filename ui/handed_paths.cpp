/*
 * Carries a start's paths to an open window as one block of null-terminated strings, the claim's
 * name first. The receiver checks and unpacks the block, then opens the claim and decides it; the
 * paths are given out only when that decision came first.
 */
#include "ui/handed_paths.h"

#include <cstring>

#include "ui/hand_over_claim.h"

std::wstring EncodeHandedPaths(std::wstring_view claim, const std::vector<std::wstring>& paths) {
  std::wstring data(claim);
  data.push_back(L'\0');
  for (const std::wstring& path : paths) {
    data += path;
    data.push_back(L'\0');
  }
  return data;
}

std::optional<HandedPaths> DecodeHandedPaths(const void* data, std::size_t bytes) {
  if (data == nullptr || bytes == 0 || bytes % sizeof(wchar_t) != 0) return std::nullopt;
  std::wstring text(bytes / sizeof(wchar_t), L'\0');
  std::memcpy(text.data(), data, bytes);
  if (text.back() != L'\0') return std::nullopt;
  std::vector<std::wstring> parts;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find(L'\0', start);
    // An empty part refuses the whole block, so an empty path must not be encoded. "c\0a\0" gives
    // claim c and the path a; "c\0" gives no paths, which is valid.
    if (end == start) return std::nullopt;
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  HandedPaths handed;
  handed.claim = std::move(parts.front());
  handed.paths.assign(std::make_move_iterator(parts.begin() + 1), std::make_move_iterator(parts.end()));
  return handed;
}

std::optional<std::vector<std::wstring>> AcceptHandedPaths(LPARAM copyData, HandOverRefusal refusal) {
  const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(copyData);
  if (copy == nullptr || copy->dwData != kHandedPathsKind) return std::nullopt;
  auto handed = DecodeHandedPaths(copy->lpData, copy->cbData);
  if (!handed) return std::nullopt;
  auto claim = HandOverClaim::Open(handed->claim);
  if (!claim) return std::nullopt;
  if (refusal != HandOverRefusal::kNone) {
    claim->Decide(refusal == HandOverRefusal::kEnding ? HandOverState::kRefused : HandOverState::kCancelled);
    return std::nullopt;
  }
  // Any other state found means the claim was already decided, for instance withdrawn by its
  // start, so the paths are dropped.
  if (claim->Decide(HandOverState::kTaken) != HandOverState::kOffered) return std::nullopt;
  return std::move(handed->paths);
}
