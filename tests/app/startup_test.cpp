// Vantorel.exe started as a user starts it: a copy in a folder of its own
// (with or without the stand-in hklcore5.dll beside it), as a child process
// under Wine's null graphics driver, watched and answered through its
// windows as another program sees them.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "standin/project_text.h"
#include "tests/support/child_process.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/utf8_text.h"
#include "tests/support/wine_paths.h"

namespace fs = std::filesystem;

namespace {

using Paths = std::vector<std::wstring>;

constexpr ULONGLONG kPatienceMs = 120000;  // emulated 32-bit starts are slow

struct Found {
  DWORD processId;
  const wchar_t* className;
  HWND window = nullptr;
};

BOOL CALLBACK FindVisible(HWND window, LPARAM parameter) {
  auto* found = reinterpret_cast<Found*>(parameter);
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  wchar_t className[64] = {};
  GetClassNameW(window, className, 64);
  if (processId != found->processId || lstrcmpW(className, found->className) != 0 || !IsWindowVisible(window)) {
    return TRUE;
  }
  found->window = window;
  return FALSE;
}

HWND VisibleWindowOf(const ChildProcess& program, const wchar_t* className) {
  Found found{program.ProcessId(), className};
  EnumWindows(FindVisible, reinterpret_cast<LPARAM>(&found));
  return found.window;
}

// Waits until `ready` answers true (or the time is up, or the program ended).
template <typename Ready>
bool WaitFor(const ChildProcess& program, Ready ready) {
  for (const ULONGLONG start = GetTickCount64(); GetTickCount64() - start < kPatienceMs; Sleep(50)) {
    if (ready()) return true;
    if (!program.Running()) return ready();
  }
  return false;
}

std::wstring TextOf(HWND window) {
  wchar_t text[2048] = {};
  DWORD_PTR length = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, 2048, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000, &length);
  return text;
}

BOOL CALLBACK CollectStaticText(HWND window, LPARAM parameter) {
  wchar_t className[64] = {};
  GetClassNameW(window, className, 64);
  if (_wcsicmp(className, L"Static") == 0) *reinterpret_cast<std::wstring*>(parameter) += TextOf(window);
  return TRUE;
}

std::wstring MessageTextOf(HWND box) {
  std::wstring text;
  EnumChildWindows(box, CollectStaticText, reinterpret_cast<LPARAM>(&text));
  return text;
}

// The queue as the window's list shows it.
Paths QueueOf(HWND form) {
  HWND list = FindWindowExW(form, nullptr, L"ListBox", nullptr);
  Paths entries;
  const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    std::wstring entry(SendMessageW(list, LB_GETTEXTLEN, i, 0) + 1, L'\0');
    entry.resize(SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(entry.data())));
    entries.push_back(entry);
  }
  return entries;
}

class StartupTest : public ::testing::Test {
 protected:
  StartupTest() {
    fs::create_directories(dir_ / "program");
    fs::create_directories(dir_ / "maps");
    fs::copy_file(WindowsPathOfUnix(VANTOREL_EXE), dir_ / "program" / "Vantorel.exe");
  }

  void PutLibraryBeside() { fs::copy_file(WindowsPathOfUnix(VANTOREL_STANDIN_DLL), dir_ / "program" / "hklcore5.dll"); }

  std::wstring WriteProject(const std::wstring& name) {
    const fs::path path = dir_ / "maps" / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << standin::ProjectText()
                                                 .Section("Project")
                                                 .Key("Mode", 2)
                                                 .Key("XCells", 2)
                                                 .Key("YCells", 1)
                                                 .Section("Header")
                                                 .Line("XStep=1\nYStep=1")
                                                 .Section("Points")
                                                 .Line("1 8 0 0.5 0.25 1.0 0.42 120 150")
                                                 .Line("1 8 0 0.5 0.25 1.0 0.42 120 150")
                                                 .Text();
    return path.wstring();
  }

  // Starts the program in the projects' folder with the arguments as given.
  void Start(ChildProcess& program, const std::wstring& arguments) {
    ASSERT_TRUE(program.Start(dir_ / "program" / "Vantorel.exe", arguments, dir_ / "maps",
                              ChildProcess::Streams::kNotRedirected));
  }

  const TemporaryFolder folder_{"startup-test"};
  const fs::path dir_ = folder_.Path();
};

TEST_F(StartupTest, WithoutTheCoreLibraryTheMessageSaysWhereItLookedAndCancelEnds) {
  ChildProcess program;
  Start(program, L"");
  HWND box = nullptr;
  ASSERT_TRUE(WaitFor(program, [&] { return (box = VisibleWindowOf(program, L"#32770")) != nullptr; }))
      << "no message box (exit code " << program.ExitCode(0) << ")";
  EXPECT_EQ(TextOf(box), L"Vantorel");
  const std::wstring text = MessageTextOf(box);
  EXPECT_NE(text.find(L"hklcore5.dll, the core library that comes with the acquisition software"), std::wstring::npos);
  EXPECT_NE(text.find((dir_ / "program" / "hklcore5.dll").wstring() + L" (beside the program)"), std::wstring::npos)
      << Utf8(text);
  EXPECT_EQ(VisibleWindowOf(program, L"WinuiForm"), nullptr) << "no main window before the library is bound";
  PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(program.ExitCode(60000), 1u) << "cancelling ends the program";
}

TEST_F(StartupTest, ASecondStartHandsItsPathsToTheOpenWindowAndEnds) {
  PutLibraryBeside();
  const std::wstring a = WriteProject(L"a.cpr"), b = WriteProject(L"b.cpr"), c = WriteProject(L"c d.cpr"),
                     e = WriteProject(L"more\\e.cpr");
  ChildProcess first;
  Start(first, L"a.cpr");
  HWND form = nullptr;
  ASSERT_TRUE(WaitFor(first, [&] {
    form = VisibleWindowOf(first, L"WinuiForm");
    return form != nullptr && QueueOf(form).size() == 1;
  }));

  // As Explorer does for a verb: one start per item, relative to the folder.
  ChildProcess second, third;
  Start(second, L"b.cpr \"c d.cpr\"");
  EXPECT_EQ(second.ExitCode(kPatienceMs), 0u);
  Start(third, L"more");
  EXPECT_EQ(third.ExitCode(kPatienceMs), 0u);
  ASSERT_TRUE(WaitFor(first, [&] { return QueueOf(form).size() == 4; })) << QueueOf(form).size();
  EXPECT_EQ(QueueOf(form), (Paths{a, b, c, e})) << "the order the paths came in, a folder walked";

  HWND button = FindWindowExW(form, nullptr, L"Button", L"Convert to CTF");
  PostMessageW(button, BM_CLICK, 0, 0);
  HWND box = nullptr;
  ASSERT_TRUE(WaitFor(first, [&] { return (box = VisibleWindowOf(first, L"#32770")) != nullptr; }));
  EXPECT_EQ(MessageTextOf(box), L"4 file(s) converted");
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(first.ExitCode(60000), 0u);
  for (const char* output : {"a.ctf", "b.ctf", "c d.ctf", "more/e.ctf"}) {
    EXPECT_TRUE(fs::exists(dir_ / "maps" / output)) << output;
  }
}

}  // namespace
