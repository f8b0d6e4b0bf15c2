#include "app/open_window.h"

#include <sddl.h>

#include <cstdint>
#include <memory>

#include "ui/handed_paths.h"

namespace {

constexpr wchar_t kFormClass[] = L"WinuiForm";
constexpr wchar_t kFormCaption[] = L"Vantorel";

std::wstring ProcessImage(HANDLE process) {
  std::wstring path(32768, L'\0');
  DWORD size = static_cast<DWORD>(path.size());
  if (!QueryFullProcessImageNameW(process, 0, path.data(), &size)) return L"";
  path.resize(size);
  return path;
}

// The user a process runs as, as a SID in text form; empty when unknown.
std::wstring ProcessUser(HANDLE process) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(process, TOKEN_QUERY, &token)) return L"";
  std::wstring user;
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  auto buffer = std::make_unique<std::uint8_t[]>(size);
  if (size > 0 && GetTokenInformation(token, TokenUser, buffer.get(), size, &size)) {
    wchar_t* text = nullptr;
    if (ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.get())->User.Sid, &text)) {
      user = text;
      LocalFree(text);
    }
  }
  CloseHandle(token);
  return user;
}

bool SamePath(const std::wstring& a, const std::wstring& b) {
  return !a.empty() && CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

struct Search {
  std::wstring image, user;
  HWND found = nullptr;
};

BOOL CALLBACK LookAt(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<Search*>(parameter);
  wchar_t text[64] = {};
  if (GetClassNameW(window, text, 64) == 0 || lstrcmpW(text, kFormClass) != 0) return TRUE;
  if (GetWindowTextW(window, text, 64) == 0 || lstrcmpW(text, kFormCaption) != 0) return TRUE;
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  if (processId == GetCurrentProcessId()) return TRUE;
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
  if (process == nullptr) return TRUE;
  const bool ours = SamePath(ProcessImage(process), search->image) && ProcessUser(process) == search->user;
  CloseHandle(process);
  if (!ours) return TRUE;
  search->found = window;
  return FALSE;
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
  if (mutex_ == nullptr) return;  // no lock: at worst a second window opens
  const DWORD waited = WaitForSingleObject(mutex_, INFINITE);
  held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
}

StartupLock::~StartupLock() {
  Release();
  if (mutex_ != nullptr) CloseHandle(mutex_);
}

void StartupLock::Release() {
  if (held_) ReleaseMutex(mutex_);
  held_ = false;
}

HWND FindOpenWindow() {
  Search search{ProcessImage(GetCurrentProcess()), ProcessUser(GetCurrentProcess())};
  if (search.image.empty()) return nullptr;
  EnumWindows(LookAt, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

bool HandPathsTo(HWND window, const std::vector<std::wstring>& paths) {
  const std::wstring data = EncodeHandedPaths(paths);
  COPYDATASTRUCT copy{kHandedPathsKind, static_cast<DWORD>(data.size() * sizeof(wchar_t)),
                      const_cast<wchar_t*>(data.data())};
  DWORD_PTR taken = FALSE;
  if (!SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy), SMTO_ABORTIFHUNG, 30000, &taken) ||
      taken != TRUE) {
    return false;
  }
  // The user asked for the window: it comes to the front.
  if (IsIconic(window)) ShowWindowAsync(window, SW_RESTORE);
  SetForegroundWindow(window);
  return true;
}
