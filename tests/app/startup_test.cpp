// Vantorel.exe started as a user starts it: a copy in a folder of its own
// (with or without the stand-in hklcore5.dll beside it), as a child process
// under Wine's null graphics driver, watched and answered through its
// windows as another program sees them.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "standin/project_text.h"
#include "tests/support/child_process.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/utf8_text.h"
#include "tests/support/wine_paths.h"
#include "ui/hand_over_claim.h"
#include "ui/winui/callback_guard.h"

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

// The state of a start's first hand-over, as the start and the window see
// it; nothing while the start has made none (or has ended).
std::optional<HandOverState> ClaimOf(const ChildProcess& start) {
  const auto claim = HandOverClaim::Open(HandOverClaimName(start.ProcessId(), 1));
  if (!claim) return std::nullopt;
  return claim->State();
}

HWND ConvertButtonOf(HWND form) { return FindWindowExW(form, nullptr, L"Button", L"Convert to CTF"); }

class StartupTest : public ::testing::Test {
 protected:
  StartupTest() {
    fs::create_directories(dir_ / "program");
    fs::create_directories(dir_ / "maps");
    fs::copy_file(WindowsPathOfUnix(VANTOREL_EXE), dir_ / "program" / "Vantorel.exe");
  }

  void PutLibraryBeside() { fs::copy_file(WindowsPathOfUnix(VANTOREL_STANDIN_DLL), dir_ / "program" / "hklcore5.dll"); }

  // Mode 1 stops the run; `test` is a line for the stand-in (FaultAtPoint,
  // BusyWhile) or nothing.
  std::wstring WriteProject(const std::wstring& name, int mode = 2, const std::string& test = "") {
    const fs::path path = dir_ / "maps" / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << standin::ProjectText()
                                                 .Section("Project")
                                                 .Key("Mode", mode)
                                                 .Line(test)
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

  // The program's main window once it shows `queued` entries; null if it
  // does not.
  static HWND FormWithQueue(const ChildProcess& program, std::size_t queued) {
    HWND form = nullptr;
    const bool shown = WaitFor(program, [&] {
      form = VisibleWindowOf(program, L"WinuiForm");
      return form != nullptr && QueueOf(form).size() == queued;
    });
    return shown ? form : nullptr;
  }

  // The program's message box, once it shows one; null if it does not.
  static HWND BoxOf(const ChildProcess& program) {
    HWND box = nullptr;
    return WaitFor(program, [&] { return (box = VisibleWindowOf(program, L"#32770")) != nullptr; }) ? box : nullptr;
  }

  // Clicks "Convert to CTF", checks the count message, answers it and
  // checks that the program ended with exit code 0.
  static void ConvertAndEnd(const ChildProcess& program, HWND form, const std::wstring& count) {
    PostMessageW(ConvertButtonOf(form), BM_CLICK, 0, 0);
    HWND box = BoxOf(program);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MessageTextOf(box), count);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(program.ExitCode(60000), 0u);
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

// While the window shows its last message (the count, the stop on a project
// of mode 0 or 1, the crash of the core library), paths handed to it would
// be queued behind the message and never converted: the window refuses them,
// and the second start waits for it to end, then opens its own window with
// them.
TEST_F(StartupTest, ASecondStartWaitsForAWindowAtItsEndThenOpensItsOwn) {
  PutLibraryBeside();
  const struct {
    const char* what;
    int mode;
    const char* test;
    const wchar_t* message;  // how the last message starts
    DWORD exitCode;          // the first program's
  } cases[] = {
      {"the count message", 2, "", L"1 file(s) converted", 0},
      {"a project of mode 1", 1, "", L"0 file(s) converted", 0},
      {"a crash of the core library", 2, "FaultAtPoint=0", L"The conversion of the project", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteProject(L"a.cpr", c.mode, c.test);
    const std::wstring w3 = WriteProject(L"w3.cpr");
    fs::remove(dir_ / "maps" / "w3.ctf");
    ChildProcess first;
    Start(first, L"a.cpr");
    HWND form = FormWithQueue(first, 1);
    ASSERT_NE(form, nullptr);
    PostMessageW(ConvertButtonOf(form), BM_CLICK, 0, 0);
    HWND box = BoxOf(first);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(MessageTextOf(box).starts_with(c.message)) << Utf8(MessageTextOf(box));

    ChildProcess second;
    Start(second, L"w3.cpr");
    ASSERT_TRUE(WaitFor(second, [&] { return ClaimOf(second) == HandOverState::kRefused; }))
        << "exit code " << second.ExitCode(0) << " (0: the paths were taken and lost)";
    EXPECT_TRUE(second.Running());
    EXPECT_EQ(VisibleWindowOf(second, L"WinuiForm"), nullptr) << "not beside the message";
    const Paths behind = QueueOf(form);
    EXPECT_EQ(std::find(behind.begin(), behind.end(), w3), behind.end()) << "nothing queued behind the message";

    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(first.ExitCode(60000), c.exitCode);
    HWND own = FormWithQueue(second, 1);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(QueueOf(own), Paths{w3});
    ConvertAndEnd(second, own, L"1 file(s) converted");
    EXPECT_TRUE(fs::exists(dir_ / "maps" / "w3.ctf"));
  }
}

// A window that has not looked at its messages for more than 5 s (the core
// library busy opening a project) still gets a second start's paths once it
// does: the start waits for it and opens no window of its own, so no project
// is converted by two windows.
TEST_F(StartupTest, ASecondStartWaitsForABusyWindow) {
  PutLibraryBeside();
  const fs::path busy = dir_ / "maps" / "busy.flag";
  std::ofstream(busy) << "the stand-in's PrjOpen waits while this file exists";
  WriteProject(L"a.cpr", 2, "BusyWhile=busy.flag");
  const std::wstring b = WriteProject(L"b.cpr");
  ChildProcess first;
  Start(first, L"a.cpr");
  HWND form = FormWithQueue(first, 1);
  ASSERT_NE(form, nullptr);
  PostMessageW(ConvertButtonOf(form), BM_CLICK, 0, 0);
  ASSERT_TRUE(WaitFor(first, [&] { return IsHungAppWindow(form) != FALSE; })) << "the window never looked busy";

  ChildProcess second;
  Start(second, L"b.cpr");
  ASSERT_TRUE(WaitFor(second, [&] { return ClaimOf(second) || VisibleWindowOf(second, L"WinuiForm"); }));
  // The claim is made just before the message is sent: a moment more, and
  // the start waits in it while the window is still busy.
  Sleep(3000);
  EXPECT_TRUE(IsHungAppWindow(form));
  EXPECT_EQ(VisibleWindowOf(second, L"WinuiForm"), nullptr) << "a second window would convert b.cpr too";
  EXPECT_EQ(ClaimOf(second), HandOverState::kOffered);

  fs::remove(busy);
  EXPECT_EQ(second.ExitCode(kPatienceMs), 0u);
  EXPECT_EQ(VisibleWindowOf(second, L"WinuiForm"), nullptr);
  HWND box = BoxOf(first);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(MessageTextOf(box), L"2 file(s) converted") << "the window converted b.cpr in the same run";
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(first.ExitCode(60000), 0u);
  EXPECT_TRUE(fs::exists(dir_ / "maps" / "b.ctf"));
}

// With the core library missing, the starts Explorer makes for several
// projects ask once: those made while the first one asks hand it their paths
// and end, also a start without paths; after the user cancelled nothing is
// asked again, and a start made later asks as usual.
TEST_F(StartupTest, WithoutTheCoreLibraryOneMessageServesEveryStart) {
  WriteProject(L"a.cpr");
  WriteProject(L"b.cpr");
  ChildProcess first;
  Start(first, L"a.cpr");
  HWND box = BoxOf(first);
  ASSERT_NE(box, nullptr);
  ChildProcess second, third;
  Start(second, L"b.cpr");
  Start(third, L"");
  EXPECT_EQ(second.ExitCode(kPatienceMs), 0u) << "handed its paths to the start that asks";
  EXPECT_EQ(third.ExitCode(kPatienceMs), 0u);
  EXPECT_EQ(VisibleWindowOf(second, L"#32770"), nullptr);
  EXPECT_EQ(VisibleWindowOf(third, L"#32770"), nullptr);

  PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(first.ExitCode(60000), 1u);
  ChildProcess later;
  Start(later, L"b.cpr");
  HWND again = BoxOf(later);
  ASSERT_NE(again, nullptr) << "a start made after the cancel asks again";
  PostMessageW(again, WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(later.ExitCode(60000), 1u);
}

// Any program on the desktop can send or post the window's messages: the
// window layer's error message and WM_DPICHANGED, whose parameters would be
// pointers, sent with an address of this program and posted with one that
// is nowhere, and WM_DROPFILES posted with handles that are no block of the
// window's program, are refused; the window lives, shows nothing and still
// takes a second start's paths.
TEST_F(StartupTest, MessagesWithPointersFromAnotherProgramAreRefused) {
  PutLibraryBeside();
  WriteProject(L"a.cpr");
  WriteProject(L"b.cpr");
  ChildProcess first;
  Start(first, L"a.cpr");
  HWND form = FormWithQueue(first, 1);
  ASSERT_NE(form, nullptr);
  RECT window;
  GetWindowRect(form, &window);
  RECT here{1, 2, 3, 4};
  for (const UINT message : {winui::kShowExceptionMessage, static_cast<UINT>(WM_DPICHANGED)}) {
    DWORD_PTR result = 0;
    SendMessageTimeoutW(form, message, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&here), SMTO_NORMAL, 60000,
                        &result);
    PostMessageW(form, message, MAKEWPARAM(144, 144), 0x10);
  }
  static const char kNamesHere[64] = {20};
  for (const void* drop :
       {reinterpret_cast<const void*>(0x10), static_cast<const void*>(&here), static_cast<const void*>(kNamesHere)}) {
    PostMessageW(form, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
  }
  ChildProcess second;
  Start(second, L"b.cpr");
  EXPECT_EQ(second.ExitCode(kPatienceMs), 0u);
  ASSERT_TRUE(first.Running());
  HWND sameForm = FormWithQueue(first, 2);
  ASSERT_EQ(sameForm, form);
  EXPECT_EQ(VisibleWindowOf(first, L"#32770"), nullptr) << "no error shown";
  RECT after;
  GetWindowRect(form, &after);
  EXPECT_TRUE(EqualRect(&window, &after));
  ConvertAndEnd(first, form, L"2 file(s) converted");
}

}  // namespace
