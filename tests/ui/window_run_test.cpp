// "Convert to CTF" through the window: small projects read by the stand-in
// library, the count message, termination, the error path, and what the
// user does while a run is in progress.
#include <algorithm>
#include <memory>
#include <string>

#include "tests/support/file_bytes.h"
#include "tests/support/window_fixture.h"
#include "win32/win32_handle.h"

#include <fstream>

namespace {

// The taskbar button's calls, one text each.
class FakeTaskbar final : public winui::TaskbarProgress {
 public:
  explicit FakeTaskbar(std::vector<std::string>& calls) : calls_(calls) {}
  void SetProgress(std::uint64_t completed, std::uint64_t total) override {
    calls_.push_back(std::to_string(completed) + "/" + std::to_string(total));
  }
  void SetError() override { calls_.push_back("error"); }
  void Clear() override { calls_.push_back("clear"); }

 private:
  std::vector<std::string>& calls_;
};

namespace fs = std::filesystem;
using Paths = std::vector<std::wstring>;

fs::path Output(const std::wstring& project) { return fs::path(project).replace_extension(L".ctf"); }

class WindowRunTest : public WindowTest {
 protected:
  ProjectFolder folder;
  // Large enough that the run lets pending events through during its first
  // project (it does so by time, every few milliseconds of work).
  std::wstring BigProject(const std::wstring& name) { return folder.WriteProject(name, 2, 400, 400, 0); }
};

TEST_F(WindowRunTest, ConvertsEveryQueuedProjectReportsTheCountAndEnds) {
  const std::wstring a = folder.WriteProject(L"a.cpr", 2, 3, 2), b = folder.WriteProject(L"b.CPR", 2, 2, 1);
  form.AppendToQueue({a, b, a});
  Click(form.Button2);

  EXPECT_TRUE(Queue().empty());
  EXPECT_GT(fs::file_size(Output(a)), 0u);
  EXPECT_GT(fs::file_size(Output(b)), 0u);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, L"3 file(s) converted");
  EXPECT_EQ(dialogs.messages[0].caption, application.Title());
  EXPECT_EQ(dialogs.messages[0].style, static_cast<UINT>(MB_OK));
  EXPECT_TRUE(application.Terminated());
  EXPECT_TRUE(form.ProgressBar1.Visible());
  EXPECT_EQ(form.ProgressBar1.Position(), 0);
  EXPECT_EQ(form.Label1.Text(), L"Processing " + a);
}

TEST_F(WindowRunTest, AnEmptyQueueReportsNoFileAndStillEnds) {
  Click(form.Button2);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, L"0 file(s) converted");
  EXPECT_TRUE(application.Terminated());
}

TEST_F(WindowRunTest, AProjectOfMode1StopsTheRunWithTheRestQueued) {
  const std::wstring a = folder.WriteProject(L"a.cpr", 2, 3, 2), b = folder.WriteProject(L"b.cpr", 1, 3, 2),
                     c = folder.WriteProject(L"c.cpr", 2, 3, 2);
  form.AppendToQueue({a, b, c});
  Click(form.Button2);

  EXPECT_EQ(Queue(), (Paths{b, c}));
  EXPECT_TRUE(fs::exists(Output(a)));
  EXPECT_FALSE(fs::exists(Output(b))) << "an incomplete output is removed";
  EXPECT_FALSE(fs::exists(Output(c)));
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, L"1 file(s) converted");
  EXPECT_TRUE(application.Terminated());
}

// The output of a project is checked before the project is read: a reader
// holding it (here without delete sharing) ends the run with the output
// error, also for a project of mode 1, and the earlier result stays as it is.
TEST_F(WindowRunTest, AnOutputHeldByAReaderEndsTheRunBeforeTheProjectIsRead) {
  const std::wstring b = folder.WriteProject(L"b.cpr", 1, 3, 2);
  std::ofstream(Output(b), std::ios::binary) << "an earlier result";
  {
    const UniqueHandle reader(CreateFileW(Output(b).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(reader);
    form.AppendToQueue({b});
    Click(form.Button2);
  }

  EXPECT_EQ(ReadBytes(Output(b)), "an earlier result");
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text,
            L"Erreur E/S 32.\r\n\r\nOutput file: " + Output(b).wstring() + L"\r\nError code: 32");
  EXPECT_EQ(Queue(), (Paths{b}));
  EXPECT_FALSE(application.Terminated());
}

TEST_F(WindowRunTest, AnOutputErrorIsShownAndTheWindowStaysUsableWithTheEntryFirst) {
  const std::wstring a = folder.WriteProject(L"a.cpr", 2, 3, 2), b = folder.WriteProject(L"b.cpr", 2, 3, 2);
  fs::create_directory(Output(b));  // a folder where the output file should go
  form.AppendToQueue({a, b});
  Click(form.Button2);

  EXPECT_EQ(Queue(), (Paths{b}));
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].style, static_cast<UINT>(MB_ICONSTOP | MB_OK));
  EXPECT_EQ(dialogs.messages[0].caption, application.Title());
  EXPECT_EQ(dialogs.messages[0].text,
            L"Accès au fichier refusé.\r\n\r\nOutput file: " + Output(b).wstring() + L"\r\nError code: 5");
  EXPECT_FALSE(application.Terminated());
  EXPECT_TRUE(form.ProgressBar1.Visible());
  EXPECT_EQ(form.Label1.Text(), L"Processing " + b);

  // Once the cause is gone, the same window converts the entry.
  fs::remove(Output(b));
  Click(form.Button2);
  EXPECT_TRUE(Queue().empty());
  EXPECT_TRUE(fs::is_regular_file(Output(b)));
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[1].text, L"1 file(s) converted");
  EXPECT_TRUE(application.Terminated());
}

TEST_F(WindowRunTest, DuringARunDeletionsSpareTheCurrentEntryDropsJoinAndConvertDoesNothing) {
  const std::wstring big = BigProject(L"big.cpr"), second = folder.WriteProject(L"second.cpr", 2, 3, 2),
                     dropped = folder.WriteProject(L"dropped.cpr", 2, 3, 2);
  form.AppendToQueue({big, second});
  Select({0, 1});
  // Handled at the run's first look at pending events, during "big".
  PostMessageW(form.ListBox1.Handle(), WM_KEYDOWN, VK_DELETE, 1);
  PostDrop({dropped});
  PostMessageW(form.Button2.Handle(), BM_CLICK, 0, 0);
  Click(form.Button2);

  EXPECT_TRUE(Queue().empty());
  EXPECT_TRUE(fs::exists(Output(big)));
  EXPECT_FALSE(fs::exists(Output(second))) << "removed from the queue before its turn";
  EXPECT_TRUE(fs::exists(Output(dropped)));
  ASSERT_EQ(dialogs.messages.size(), 1u) << "one run, one report";
  EXPECT_EQ(dialogs.messages[0].text, L"2 file(s) converted");
  EXPECT_TRUE(application.Terminated());
}

TEST_F(WindowRunTest, ClosingTheWindowDuringARunStopsItWithoutTheCount) {
  const std::wstring big = BigProject(L"big.cpr"), next = folder.WriteProject(L"next.cpr", 2, 3, 2);
  form.AppendToQueue({big, next});
  PostMessageW(form.Handle(), WM_CLOSE, 0, 0);
  Click(form.Button2);

  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_TRUE(application.Terminated());
  EXPECT_FALSE(fs::exists(Output(big))) << "the incomplete output is removed";
  EXPECT_FALSE(fs::exists(Output(next)));
  EXPECT_EQ(Queue(), (Paths{big, next}));
}

// The main window closed by the user while a map's picture is being made,
// the last step before the project's files are put in place.
class ClosedWhileThePictureIsMade final : public TestForm {
 public:
  using TestForm::TestForm;
  ~ClosedWhileThePictureIsMade() override { Destroy(); }

 protected:
  std::string EncodePicture(MapPictureResult& picture) override {
    PostMessageW(Handle(), WM_CLOSE, 0, 0);
    return TestForm::EncodePicture(picture);
  }
};

TEST_F(WindowRunTest, ClosingTheWindowWhileThePictureIsMadeStopsWithoutTheCountAndChangesNothing) {
  const std::wstring a = folder.WriteProject(L"a.cpr", 2, 3, 2);
  WriteBytes(Output(a), "an earlier text file");
  WriteBytes(Output(a).wstring() + L".png", "an earlier picture");
  ClosedWhileThePictureIsMade closed(application);
  closed.CreateHandle();
  // Ticked without a click, which the user's settings would remember.
  closed.CheckBox1.SetChecked(true);
  closed.AppendToQueue({a});
  Click(closed.Button2);

  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_TRUE(application.Terminated());
  EXPECT_EQ(ReadBytes(Output(a)), "an earlier text file");
  EXPECT_EQ(ReadBytes(Output(a).wstring() + L".png"), "an earlier picture");
  for (const auto& entry : fs::directory_iterator(folder.Path())) {
    EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
  }
}

TEST_F(WindowRunTest, AQuitMessageDuringARunIsNotLost) {
  const std::wstring big = BigProject(L"big.cpr");
  form.AppendToQueue({big});
  PostQuitMessage(0);
  Click(form.Button2);

  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_TRUE(application.Terminated());
  EXPECT_FALSE(fs::exists(Output(big)));
}

TEST_F(WindowRunTest, TheTaskbarButtonFollowsTheBarAndShowsHowTheRunEnded) {
  std::vector<std::string> calls;
  form.SetTaskbarProgress(std::make_unique<FakeTaskbar>(calls));
  const std::wstring a = folder.WriteProject(L"a.cpr", 2, 3, 2), b = folder.WriteProject(L"b.cpr", 2, 2, 1);
  fs::create_directory(Output(b));  // the second output cannot be made
  form.AppendToQueue({a, b});
  Click(form.Button2);
  // Normal from the start, the first project's 6 points, red on the error.
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front(), "0/1");
  EXPECT_TRUE(std::find(calls.begin(), calls.end(), "0/6") != calls.end());
  EXPECT_EQ(calls.back(), "error");
  EXPECT_TRUE(std::find(calls.begin(), calls.end(), "clear") == calls.end());

  calls.clear();
  fs::remove(Output(b));
  Click(form.Button2);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front(), "0/1");
  EXPECT_EQ(calls.back(), "clear") << "the end of a run clears the button";
  EXPECT_TRUE(std::find(calls.begin(), calls.end(), "0/2") != calls.end());
}

}  // namespace

namespace {

// This process's HKEY_CURRENT_USER is a key of its own while one lives, so
// that what the window remembers reaches no other test.
class OwnUserSettings {
 public:
  OwnUserSettings() : name_(L"Software\\Vantorel-test-" + std::to_wstring(GetCurrentProcessId())) {
    RegCreateKeyExW(HKEY_CURRENT_USER, name_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr);
    RegOverridePredefKey(HKEY_CURRENT_USER, key_);
  }
  ~OwnUserSettings() {
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegCloseKey(key_);
    RegDeleteTreeW(HKEY_CURRENT_USER, name_.c_str());
  }
  OwnUserSettings(const OwnUserSettings&) = delete;
  OwnUserSettings& operator=(const OwnUserSettings&) = delete;

 private:
  std::wstring name_;
  HKEY key_ = nullptr;
};

// "Write a picture of each map": each converted project gets NAME.ctf.png
// beside its file, and the choice is remembered for the user.
TEST_F(WindowRunTest, TheCheckBoxWritesAPictureOfEachMapAndIsRememberedForTheUser) {
  const OwnUserSettings settings;
  EXPECT_FALSE(form.CheckBox1.Checked());
  SendMessageW(form.CheckBox1.Handle(), BM_CLICK, 0, 0);
  EXPECT_TRUE(form.CheckBox1.Checked());
  {
    TestForm later(application);
    later.CreateHandle();
    EXPECT_TRUE(later.CheckBox1.Checked()) << "remembered for the next start";
  }
  const std::wstring a = folder.WriteProject(L"a.cpr", 2, 3, 2);
  form.AppendToQueue({a});
  Click(form.Button2);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, L"1 file(s) converted");
  const std::string png = ReadBytes(Output(a).wstring() + L".png");
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}

}  // namespace
