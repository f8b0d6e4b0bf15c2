#include "ui/hand_over_claim.h"

namespace {

constexpr wchar_t kNamePrefix[] = L"Local\\Vantorel-hand-over-";

// A start makes one claim per window it tries; more than this many would
// mean names left over by other processes.
constexpr unsigned kMostAttempts = 64;

volatile LONG* MapWord(HANDLE mapping) {
  return static_cast<volatile LONG*>(MapViewOfFile(mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, sizeof(LONG)));
}

// "<process id>-<attempt>", both decimal, after the prefix.
bool IsClaimName(std::wstring_view name) {
  const std::wstring_view prefix(kNamePrefix);
  if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) return false;
  const std::wstring_view rest = name.substr(prefix.size());
  const std::size_t dash = rest.find(L'-');
  if (dash == 0 || dash == std::wstring_view::npos || dash + 1 == rest.size() || rest.size() > 32) return false;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (i != dash && (rest[i] < L'0' || rest[i] > L'9')) return false;
  }
  return true;
}

}  // namespace

std::wstring HandOverClaimName(DWORD processId, unsigned attempt) {
  return kNamePrefix + std::to_wstring(processId) + L"-" + std::to_wstring(attempt);
}

HandOverClaim::HandOverClaim(std::wstring name, UniqueHandle mapping, volatile LONG* word)
    : name_(std::move(name)), mapping_(std::move(mapping)), word_(word) {}

HandOverClaim::HandOverClaim(HandOverClaim&& other) noexcept
    : name_(std::move(other.name_)), mapping_(std::move(other.mapping_)), word_(other.word_) {
  other.word_ = nullptr;
}

HandOverClaim::~HandOverClaim() {
  if (word_ != nullptr) UnmapViewOfFile(const_cast<LONG*>(word_));
}

std::optional<HandOverClaim> HandOverClaim::Offer() {
  static unsigned attempts = 0;
  while (attempts < kMostAttempts) {
    std::wstring name = HandOverClaimName(GetCurrentProcessId(), ++attempts);
    UniqueHandle mapping(
        CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(LONG), name.c_str()));
    if (!mapping) return std::nullopt;
    // A name still held by a window that looked at an earlier process's
    // claim of the same id: its word may be decided already.
    if (GetLastError() == ERROR_ALREADY_EXISTS) continue;
    volatile LONG* word = MapWord(mapping.get());
    if (word == nullptr) return std::nullopt;
    // A new mapping is zero-filled: offered.
    return HandOverClaim(std::move(name), std::move(mapping), word);
  }
  return std::nullopt;
}

std::optional<HandOverClaim> HandOverClaim::Open(std::wstring_view name) {
  if (!IsClaimName(name)) return std::nullopt;
  std::wstring owned(name);
  UniqueHandle mapping(OpenFileMappingW(FILE_MAP_READ | FILE_MAP_WRITE, FALSE, owned.c_str()));
  if (!mapping) return std::nullopt;
  volatile LONG* word = MapWord(mapping.get());
  if (word == nullptr) return std::nullopt;
  return HandOverClaim(std::move(owned), std::move(mapping), word);
}

HandOverState HandOverClaim::Decide(HandOverState decision) {
  return static_cast<HandOverState>(
      InterlockedCompareExchange(word_, static_cast<LONG>(decision), static_cast<LONG>(HandOverState::kOffered)));
}

HandOverState HandOverClaim::State() const {
  return static_cast<HandOverState>(InterlockedCompareExchange(word_, 0, 0));
}
