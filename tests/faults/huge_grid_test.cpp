// A huge grid with few stored points (100000 x 100000, two points), and a
// project that claims 2^31 - 1 phases: runs that would take hours. The window
// stays usable while it works, and closing the window or ending the session
// stops it; the console converter stops on Ctrl+C. Neither leaves the
// incomplete file behind, and the output keeps what it held.
#include <windows.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "tests/faults/cli_child.h"
#include "tests/faults/fault_files.h"
#include "tests/support/utf8_text.h"
#include "tests/support/window_fixture.h"
#include "win32/win32_handle.h"

namespace {

namespace fs = std::filesystem;
using Paths = std::vector<std::wstring>;

constexpr long long kHugeSide = 100000;

// No phase sections: every phase line is one of zeros.
const std::string kHugePhaseCount =
    "[Project]\nMode=2\nXCells=3\nYCells=2\nPhaseCount=2147483647\n[Header]\nAuthor=Phases\n[Points]\n";

// A run in the window with `act` called at every tick of a 50 ms timer (from
// inside the run, as the user's input arrives), until it answers true.
class LongRunWindowTest : public WindowTest {
 protected:
  void RunActing(std::function<bool()> act) {
    act_ = std::move(act);
    current = this;
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, Tick);
    ASSERT_NE(timer, 0u);
    Click(form.Button2);
    KillTimer(nullptr, timer);
  }
  // The run has written part of the output's file.
  static bool HasBytes(const fs::path& output) { return BytesWrittenTo(output) > 0; }

  ProjectFolder folder;

 private:
  static LongRunWindowTest* current;
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (current->act_ && current->act_()) current->act_ = nullptr;
  }
  std::function<bool()> act_;
};
LongRunWindowTest* LongRunWindowTest::current = nullptr;

TEST_F(LongRunWindowTest, ClosingTheWindowStopsAHugePhaseCount) {
  const fs::path phases = folder.Path() / L"phases.cpr";
  WriteBytes(phases, kHugePhaseCount);
  const fs::path output = OutputOf(phases.wstring());
  WriteBytes(output, "an earlier result");
  form.AppendToQueue({phases.wstring()});
  RunActing([&] {
    if (!HasBytes(output)) return false;  // not in the phase lines yet
    PostMessageW(form.Handle(), WM_CLOSE, 0, 0);
    return true;
  });

  EXPECT_TRUE(application.Terminated());
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(ReadBytes(output), "an earlier result");
  EXPECT_EQ(TemporaryOf(output), fs::path()) << "the incomplete file is removed";
  EXPECT_EQ(Queue(), (Paths{phases.wstring()}));
}

// Logging off: the window agrees to end the session and goes on; when the
// session ends, the incomplete file is gone before the handler returns
// (the process may be ended right after), and the run stops.
TEST_F(LongRunWindowTest, EndingTheSessionRemovesTheIncompleteOutputFirst) {
  const fs::path huge = folder.Path() / L"huge.cpr";
  WriteBytes(huge, ProjectText(2, kHugeSide, kHugeSide, "Huge"));
  const fs::path output = OutputOf(huge.wstring());
  form.AppendToQueue({huge.wstring()});
  LRESULT agreed = FALSE;
  bool presentAfterQuery = false, goneWhenEnded = false;
  RunActing([&] {
    if (!HasBytes(output)) return false;
    const fs::path temporary = TemporaryOf(output);
    agreed = SendMessageW(form.Handle(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
    presentAfterQuery = fs::exists(temporary) && !application.Terminated();
    SendMessageW(form.Handle(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    goneWhenEnded = !fs::exists(temporary);
    return true;
  });

  EXPECT_TRUE(agreed);
  EXPECT_TRUE(presentAfterQuery) << "the session may still be cancelled";
  EXPECT_TRUE(goneWhenEnded);
  EXPECT_TRUE(application.Terminated());
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_FALSE(fs::exists(output));
  EXPECT_EQ(Queue(), (Paths{huge.wstring()}));
}

// Steps the user takes while the run works, one per timer tick once the
// bar has moved: choose a file, press "Convert to CTF" again, close.
class HugeGridWindowTest : public WindowTest {
 protected:
  ProjectFolder folder;
  std::wstring chosen;
  int step = 0;
  std::vector<int> queueSizes;  // seen after each step, during the run

  static HugeGridWindowTest* current;
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) { current->Act(); }

  void Act() {
    if (form.ProgressBar1.Position() == 0) return;  // the run has not got going yet
    switch (step++) {
      case 0:
        dialogs.choices.push_back(Paths{chosen});
        Click(form.Button1);
        break;
      case 1:
        Click(form.Button2);  // does nothing during a run
        break;
      case 2:
        PostMessageW(form.Handle(), WM_CLOSE, 0, 0);
        break;
      default:
        break;
    }
    queueSizes.push_back(form.ListBox1.Count());
  }
};
HugeGridWindowTest* HugeGridWindowTest::current = nullptr;

TEST_F(HugeGridWindowTest, StaysUsableAndClosingTheWindowStopsTheRun) {
  const fs::path huge = folder.Path() / L"huge.cpr";
  WriteBytes(huge, ProjectText(2, kHugeSide, kHugeSide, "Huge"));
  chosen = folder.WriteProject(L"chosen.cpr", 2, 3, 2);
  form.AppendToQueue({huge.wstring()});

  current = this;
  const UINT_PTR timer = SetTimer(nullptr, 0, 50, Tick);
  ASSERT_NE(timer, 0u);
  Click(form.Button2);
  KillTimer(nullptr, timer);

  EXPECT_EQ(step, 3) << "the run handled the user's input while it worked";
  EXPECT_EQ(queueSizes, (std::vector<int>{2, 2, 2})) << "the chosen file joined the queue at once";
  EXPECT_TRUE(dialogs.messages.empty()) << "closing ends without the count";
  EXPECT_TRUE(application.Terminated());
  EXPECT_FALSE(fs::exists(OutputOf(huge.wstring())));
  EXPECT_EQ(TemporaryOf(OutputOf(huge.wstring())), fs::path()) << "the incomplete file is removed";
  EXPECT_FALSE(fs::exists(OutputOf(chosen)));
  EXPECT_EQ(Queue(), (Paths{huge.wstring(), chosen}));
  // 10^10 points do not fit the bar's range: it is scaled, never wrapped.
  EXPECT_EQ(form.ProgressBar1.Maximum(), 2000000000);
  EXPECT_GT(form.ProgressBar1.Position(), 0);
}

// The console converter on a long run, in a console of its own, once it has
// written part of the file. The test attaches to that console to act on it as
// a user would.
class LongRunCliTest : public ::testing::TestWithParam<const char*> {
 protected:
  LongRunCliTest() {
    WriteBytes(huge,
               std::string(GetParam()) == "grid" ? ProjectText(2, kHugeSide, kHugeSide, "Huge") : kHugePhaseCount);
    cli.Start({huge.wstring()}, ChildProcess::Streams::kFilesOwnConsole);
    // Wait (bounded) until the run has written part of the file.
    for (int i = 0; i < 6000 && cli.Running(); ++i) {
      if (BytesWrittenTo(output) > 1000000) break;
      Sleep(10);
    }
  }
  void AttachToItsConsole() {
    FreeConsole();
    ASSERT_TRUE(AttachConsole(cli.ProcessId())) << GetLastError();
    SetConsoleCtrlHandler(nullptr, TRUE);  // this process ignores Ctrl+C
  }
  void Detach() {
    FreeConsole();
    SetConsoleCtrlHandler(nullptr, FALSE);
  }

  ProjectFolder folder;
  const fs::path huge = folder.Path() / L"huge.cpr";
  const fs::path output = OutputOf(huge.wstring());
  CliChild cli;
};

TEST_P(LongRunCliTest, CtrlCStopsTheRunAndRemovesTheIncompleteOutput) {
  ASSERT_TRUE(cli.Running());
  AttachToItsConsole();
  EXPECT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) << GetLastError();
  const ChildResult r = cli.Finish();
  Detach();

  EXPECT_EQ(r.exitCode, 130u) << r.err;
  EXPECT_EQ(r.err, "vantorel-cli: interrupted while converting " + Utf8(huge.wstring()) +
                       "; its incomplete output was removed.\r\n");
  EXPECT_EQ(r.out, "0 file(s) converted\r\n");
  EXPECT_FALSE(fs::exists(output));
  EXPECT_EQ(TemporaryOf(output), fs::path());
}

INSTANTIATE_TEST_SUITE_P(HugeGridOrPhaseCount, LongRunCliTest, ::testing::Values("grid", "phases"),
                         [](const auto& info) { return std::string(info.param); });

// The console converter's progress line in a console window narrower than
// the line would be: the line stays within one row (the project's name is
// shortened in its middle), and Ctrl+C clears it before the converter says
// it was interrupted. The test attaches to the converter's console and reads
// what it shows.
class ConsoleProgressTest : public ::testing::Test {
 protected:
  ~ConsoleProgressTest() override {
    screen_.reset();
    FreeConsole();
    SetConsoleCtrlHandler(nullptr, FALSE);
  }

  // Attaches to the converter's console (made as the converter starts) and
  // makes it `columns` wide.
  void AttachAndNarrow(SHORT columns) {
    FreeConsole();
    bool attached = false;
    for (int i = 0; i < 3000 && !attached && cli.Running(); ++i) {
      attached = AttachConsole(cli.ProcessId());
      if (!attached) Sleep(10);
    }
    ASSERT_TRUE(attached) << GetLastError();
    SetConsoleCtrlHandler(nullptr, TRUE);  // this process ignores Ctrl+C
    screen_.emplace(CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(*screen_) << GetLastError();
    const SMALL_RECT window{0, 0, static_cast<SHORT>(columns - 1), 24};
    SetConsoleWindowInfo(screen_->get(), TRUE, &window);
    ASSERT_TRUE(SetConsoleScreenBufferSize(screen_->get(), COORD{columns, 200})) << GetLastError();
  }

  // The console's rows up to the cursor's, each as wide as the console.
  std::vector<std::wstring> Rows() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(screen_->get(), &info);
    std::vector<std::wstring> rows;
    for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
      std::wstring row(static_cast<std::size_t>(info.dwSize.X), L' ');
      DWORD read = 0;
      ReadConsoleOutputCharacterW(screen_->get(), row.data(), info.dwSize.X, COORD{0, y}, &read);
      row.resize(read);
      rows.push_back(row);
    }
    return rows;
  }

  static std::wstring Trimmed(std::wstring row) {
    while (!row.empty() && row.back() == L' ') row.pop_back();
    return row;
  }

  ProjectFolder folder;
  CliChild cli;
  std::optional<UniqueHandle> screen_;  // the console's screen buffer, once attached
};

TEST_F(ConsoleProgressTest, TheLineFitsANarrowConsoleAndCtrlCClearsItBeforeSayingSo) {
  constexpr SHORT kColumns = 40;
  const fs::path project = folder.Path() / L"a-map-whose-name-is-far-wider-than-the-console.cpr";
  WriteBytes(project, ProjectText(2, kHugeSide, kHugeSide, "Huge"));
  cli.Start({project.wstring()}, ChildProcess::Streams::kOwnConsole);
  AttachAndNarrow(kColumns);

  // Wait (bounded) until the line is drawn at the new width.
  std::wstring line;
  for (int i = 0; i < 6000 && cli.Running(); ++i) {
    const std::vector<std::wstring> rows = Rows();
    line = rows.empty() ? L"" : Trimmed(rows.back());
    if (line.starts_with(L"[1/1] a-map") && line.find(L"...") != std::wstring::npos) break;
    Sleep(10);
  }
  EXPECT_TRUE(line.starts_with(L"[1/1] a-map-whose-...e-console.cpr ") && line.ends_with(L"%")) << Utf8(line);
  EXPECT_LT(line.size(), static_cast<std::size_t>(kColumns)) << "the last column stays free";

  EXPECT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) << GetLastError();
  const ChildResult r = cli.Finish();
  EXPECT_EQ(r.exitCode, 130u);

  // The message from the first column of a row, wrapped by the console as
  // any long text is; nothing of the progress line is left.
  std::wstring shown;
  for (const std::wstring& row : Rows()) shown += row;
  const std::wstring message =
      L"vantorel-cli: interrupted while converting " + project.wstring() + L"; its incomplete output was removed.";
  const std::size_t at = shown.find(message);
  ASSERT_NE(at, std::wstring::npos) << Utf8(shown);
  EXPECT_EQ(at % kColumns, 0u) << "the message starts a row";
  EXPECT_EQ(Trimmed(shown.substr(0, at)), L"") << "the progress line was cleared: " << Utf8(shown);
}

}  // namespace
