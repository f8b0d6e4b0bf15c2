#include "app/open_window.h"

#include <sddl.h>

#include <cstdint>
#include <memory>

#include "ui/Unit1.h"
#include "ui/hand_over_claim.h"
#include "ui/hand_over_inbox.h"
#include "ui/handed_paths.h"
#include "ui/winui/form.h"

namespace {

// How long a start waits for a window that does not answer (a long call into
// the core library, a slow walk of a share) or that shows its last message:
// long enough for any of those, short enough that a window that hangs for
// good does not keep every later start waiting for ever.
constexpr DWORD kPatienceMs = 5 * 60 * 1000;

// Windows tried one after another, each having ended or gone away meanwhile.
constexpr int kMostWindowsTried = 8;

std::wstring ProcessImage(HANDLE process) {
  std::wstring path(32768, L'\0');
  DWORD size = static_cast<DWORD>(path.size());
  if (!QueryFullProcessImageNameW(process, 0, path.data(), &size)) return L"";
  path.resize(size);
  return path;
}

// The user a process runs as, as a SID in text form; empty when unknown.
std::wstring ProcessUser(HANDLE process) {
  HANDLE opened = nullptr;
  if (!OpenProcessToken(process, TOKEN_QUERY, &opened)) return L"";
  const UniqueHandle token(opened);
  DWORD size = 0;
  GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
  if (size == 0) return L"";
  auto buffer = std::make_unique<std::uint8_t[]>(size);
  if (!GetTokenInformation(token.get(), TokenUser, buffer.get(), size, &size)) return L"";
  wchar_t* text = nullptr;
  if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.get())->User.Sid, &text)) return L"";
  std::wstring user = text;
  LocalFree(text);
  return user;
}

bool SamePath(const std::wstring& a, const std::wstring& b) {
  return !a.empty() && CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

struct Search {
  std::wstring image, user;
  bool mainWindows;  // the main window too, or an inbox only
  HWND found = nullptr;
};

bool IsCaptionLookedFor(const wchar_t* caption, const Search& search) {
  return lstrcmpW(caption, kHandOverInboxCaption) == 0 ||
         (search.mainWindows && lstrcmpW(caption, kMainWindowCaption) == 0);
}

BOOL CALLBACK LookAt(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<Search*>(parameter);
  wchar_t text[64] = {};
  if (GetClassNameW(window, text, 64) == 0 || lstrcmpW(text, winui::kFormClassName) != 0) return TRUE;
  if (GetWindowTextW(window, text, 64) == 0 || !IsCaptionLookedFor(text, *search)) return TRUE;
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  if (processId == GetCurrentProcessId()) return TRUE;
  const UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  if (!process) return TRUE;
  if (!SamePath(ProcessImage(process.get()), search->image) || ProcessUser(process.get()) != search->user) return TRUE;
  search->found = window;
  return FALSE;
}

// The open window of this program file and user, or null.
HWND FindOpenWindow(bool mainWindows) {
  Search search{ProcessImage(GetCurrentProcess()), ProcessUser(GetCurrentProcess()), mainWindows};
  if (search.image.empty()) return nullptr;
  EnumWindows(LookAt, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Sends the paths with the claim and answers how the claim was decided:
// kWithdrawn when the window did not take them in time (or went away, or
// refused the data) and this start decided.
HandOverState HandPathsTo(HWND window, HandOverClaim& claim, const std::vector<std::wstring>& paths) {
  const std::wstring data = EncodeHandedPaths(claim.Name(), paths);
  COPYDATASTRUCT copy{kHandedPathsKind, static_cast<DWORD>(data.size() * sizeof(wchar_t)),
                      const_cast<wchar_t*>(data.data())};
  // No SMTO_ABORTIFHUNG: a window busy for more than 5 s still gets them. The
  // answer is not needed: the claim says what the window did, also when the
  // message is delivered after the time is up.
  DWORD_PTR answer = FALSE;
  SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy), SMTO_NORMAL | SMTO_ERRORONEXIT,
                      kPatienceMs, &answer);
  const HandOverState found = claim.Decide(HandOverState::kWithdrawn);
  return found == HandOverState::kOffered ? HandOverState::kWithdrawn : found;
}

BOOL CALLBACK FirstShown(HWND window, LPARAM parameter) {
  if (!IsWindowVisible(window) || !IsWindowEnabled(window)) return TRUE;
  *reinterpret_cast<HWND*>(parameter) = window;
  return FALSE;
}

// The user asked for that program: what it shows comes to the front, its
// message box when it shows one (a message box comes before its owner).
void BringToFront(HWND window) {
  HWND shown = nullptr;
  EnumThreadWindows(GetWindowThreadProcessId(window, nullptr), FirstShown, reinterpret_cast<LPARAM>(&shown));
  if (shown == nullptr) return;
  if (IsIconic(shown)) ShowWindowAsync(shown, SW_RESTORE);
  SetForegroundWindow(shown);
}

// True once the window's program has ended (it ends when its last message is
// answered); false when it still runs after the patience.
bool WaitForEndOf(HWND window) {
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  const UniqueHandle process(OpenProcess(SYNCHRONIZE, FALSE, processId));
  return !process || WaitForSingleObject(process.get(), kPatienceMs) == WAIT_OBJECT_0;
}

// A name for the lock of this program file: the file's path, folded to
// upper case, hashed (FNV-1a); object names cannot hold backslashes.
std::wstring LockName() {
  std::wstring image = ProcessImage(GetCurrentProcess());
  CharUpperBuffW(image.data(), static_cast<DWORD>(image.size()));
  std::uint64_t hash = 14695981039346656037ull;
  for (wchar_t c : image) hash = (hash ^ static_cast<std::uint16_t>(c)) * 1099511628211ull;
  wchar_t hex[17] = {};
  for (int i = 15; i >= 0; --i, hash >>= 4) hex[i] = L"0123456789abcdef"[hash & 15];
  return std::wstring(L"Local\\Vantorel-start-") + hex;
}

}  // namespace

StartupLock::StartupLock() : mutex_(CreateMutexW(nullptr, FALSE, LockName().c_str())) {
  if (!mutex_) return;  // no lock: at worst a second window opens
  const DWORD waited = WaitForSingleObject(mutex_.get(), INFINITE);
  held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
}

StartupLock::~StartupLock() { Release(); }

void StartupLock::Release() {
  if (held_) ReleaseMutex(mutex_.get());
  held_ = false;
}

HandOverResult HandToOpenWindow(const std::vector<std::wstring>& paths) {
  for (int tried = 0; tried < kMostWindowsTried; ++tried) {
    const HWND window = FindOpenWindow(!paths.empty());
    if (window == nullptr) return HandOverResult::kNotTaken;
    // Kept while this start waits for the window's end: it tells why.
    auto claim = HandOverClaim::Offer();
    if (!claim) return HandOverResult::kNotTaken;
    switch (HandPathsTo(window, *claim, paths)) {
      case HandOverState::kTaken:
        BringToFront(window);
        return HandOverResult::kTaken;
      case HandOverState::kCancelled:
        return HandOverResult::kCancelled;
      case HandOverState::kRefused:
        // Its last message is up: the user answers it, and the window ends.
        BringToFront(window);
        if (!WaitForEndOf(window)) return HandOverResult::kNotTaken;
        break;
      case HandOverState::kOffered:
      case HandOverState::kWithdrawn:
        // Gone meanwhile: another window may have taken its place.
        if (IsWindow(window)) return HandOverResult::kNotTaken;
        break;
    }
  }
  return HandOverResult::kNotTaken;
}
