// The window's run for the benchmark suite: starts Vantorel.exe with one
// project on its command line, waits until the window shows the project in
// its queue, clicks "Convert to CTF" and measures the time from the click to
// the count message box. Then it reads the program's peak working set,
// answers the message box and waits for the program to end.
//
// Usage: vantorel-window-driver PROGRAM PROJECT [TIMEOUT_SECONDS]
// Prints one line: click_to_message_ms=... peak_working_set_kb=...
// message="..." exit_code=...; exit code 0 when all went as expected.
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

struct Found {
  DWORD processId;
  const wchar_t* className;
  HWND window;
};

BOOL CALLBACK FindTopLevel(HWND window, LPARAM parameter) {
  auto* found = reinterpret_cast<Found*>(parameter);
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  if (processId != found->processId) return TRUE;
  wchar_t className[64] = {};
  GetClassNameW(window, className, 64);
  if (std::wcscmp(className, found->className) != 0) return TRUE;
  found->window = window;
  return FALSE;
}

// The process's first top-level window of the given class, or null.
HWND TopLevelOf(DWORD processId, const wchar_t* className) {
  Found found{processId, className, nullptr};
  EnumWindows(FindTopLevel, reinterpret_cast<LPARAM>(&found));
  return found.window;
}

// The process's visible message box, or null. Cheaper than TopLevelOf while
// the run goes on: Wine answers a search by class with one server request, and
// until the box appears there is no window of its class to look at.
HWND VisibleMessageBoxOf(DWORD processId) {
  for (HWND box = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); box != nullptr;
       box = FindWindowExW(nullptr, box, L"#32770", nullptr)) {
    DWORD owner = 0;
    GetWindowThreadProcessId(box, &owner);
    if (owner == processId && IsWindowVisible(box)) return box;
  }
  return nullptr;
}

BOOL CALLBACK FindMessageText(HWND window, LPARAM parameter) {
  wchar_t className[64] = {};
  GetClassNameW(window, className, 64);
  if (_wcsicmp(className, L"Static") != 0) return TRUE;
  wchar_t text[256] = {};
  DWORD_PTR length = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000, &length);
  if (length > 0) {
    *reinterpret_cast<std::wstring*>(parameter) = text;
    return FALSE;
  }
  return TRUE;
}

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

int Fail(const char* what, PROCESS_INFORMATION& process) {
  std::fprintf(stderr, "vantorel-window-driver: %s\n", what);
  std::fflush(stderr);
  TerminateProcess(process.hProcess, 99);
  WaitForSingleObject(process.hProcess, 5000);
  return 1;
}

std::string Narrow(const std::wstring& text) {
  std::string bytes;
  for (wchar_t c : text) bytes += c < 0x80 ? static_cast<char>(c) : '?';
  return bytes;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: vantorel-window-driver PROGRAM PROJECT [TIMEOUT_SECONDS]\n");
    return 2;
  }
  const DWORD timeoutMs = argc == 4 ? static_cast<DWORD>(_wtoi(argv[3])) * 1000 : 600000;
  std::wstring commandLine = L"\"" + std::wstring(argv[1]) + L"\" \"" + argv[2] + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(argv[1], commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    std::fprintf(stderr, "vantorel-window-driver: cannot start the program (error %lu)\n", GetLastError());
    return 1;
  }

  // The window, with the project queued from its command line.
  HWND form = nullptr;
  HWND button = nullptr;
  const ULONGLONG start = GetTickCount64();
  while (GetTickCount64() - start < 60000) {
    if (WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0) return Fail("the program ended early", process);
    form = TopLevelOf(process.dwProcessId, L"WinuiForm");
    if (form != nullptr && IsWindowVisible(form)) {
      button = FindWindowExW(form, nullptr, L"Button", L"Convert to CTF");
      HWND list = FindWindowExW(form, nullptr, L"ListBox", nullptr);
      if (button != nullptr && list != nullptr && SendMessageW(list, LB_GETCOUNT, 0, 0) >= 1) break;
    }
    button = nullptr;
    Sleep(10);
  }
  if (button == nullptr) return Fail("no window with a queued project and a \"Convert to CTF\" button", process);
  Sleep(200);  // let the start-up's painting finish

  LARGE_INTEGER clicked, shown;
  QueryPerformanceCounter(&clicked);
  PostMessageW(button, BM_CLICK, 0, 0);
  HWND box = nullptr;
  // The message box counts as shown once it is visible (its text is in place).
  // Looked for every 5 ms: the looking costs the machine little, and the time
  // is off by at most that much.
  while ((box = VisibleMessageBoxOf(process.dwProcessId)) == nullptr) {
    if (WaitForSingleObject(process.hProcess, 5) == WAIT_OBJECT_0) {
      return Fail("the program ended without the count message", process);
    }
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    if (Milliseconds(clicked, now) > timeoutMs) return Fail("no count message in time", process);
  }
  QueryPerformanceCounter(&shown);

  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof memory;
  const bool haveMemory = GetProcessMemoryInfo(process.hProcess, &memory, sizeof memory) != 0;
  std::wstring message;
  EnumChildWindows(box, FindMessageText, reinterpret_cast<LPARAM>(&message));

  PostMessageW(box, WM_COMMAND, IDOK, 0);
  if (WaitForSingleObject(process.hProcess, 30000) != WAIT_OBJECT_0) return Fail("the program did not end", process);
  DWORD exitCode = 0;
  GetExitCodeProcess(process.hProcess, &exitCode);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);

  std::printf(
      "click_to_message_ms=%.1f peak_working_set_kb=%lld message=\"%s\" exit_code=%lu\n", Milliseconds(clicked, shown),
      haveMemory ? static_cast<long long>(memory.PeakWorkingSetSize / 1024) : -1LL, Narrow(message).c_str(), exitCode);
  return exitCode == 0 && message.find(L"file(s) converted") != std::wstring::npos ? 0 : 1;
}
