// Paths handed over by a second start of the program (WM_COPYDATA): queued
// as a drop would be, in the order they came, each hand-over decided once by
// its claim; data that is not such a list, a claim already decided (a
// delivery after its start gave up) and a window that has reached its end
// queue nothing.
#include "ui/handed_paths.h"

#include <filesystem>

#include "tests/support/window_fixture.h"
#include "ui/hand_over_claim.h"
#include "ui/hand_over_inbox.h"

namespace {

using Paths = std::vector<std::wstring>;

LRESULT Hand(HWND window, ULONG_PTR kind, const void* data, std::size_t bytes) {
  COPYDATASTRUCT copy{kind, static_cast<DWORD>(bytes), const_cast<void*>(data)};
  return SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy));
}

LRESULT Hand(HWND window, const HandOverClaim& claim, const Paths& paths) {
  const std::wstring data = EncodeHandedPaths(claim.Name(), paths);
  return Hand(window, kHandedPathsKind, data.data(), data.size() * sizeof(wchar_t));
}

HandOverClaim Offered() {
  auto claim = HandOverClaim::Offer();
  EXPECT_TRUE(claim.has_value());
  return std::move(*claim);
}

TEST_F(WindowTest, HandedPathsAreQueuedInTheOrderTheyCame) {
  form.AppendToQueue({L"C:\\maps\\first.cpr"});
  HandOverClaim first = Offered(), second = Offered();
  EXPECT_EQ(Hand(form.Handle(), first, {L"C:\\maps\\b.cpr", L"C:\\maps\\c d.cpr"}), TRUE);
  EXPECT_EQ(Hand(form.Handle(), second, {L"C:\\maps\\e.cpr"}), TRUE);
  EXPECT_EQ(first.State(), HandOverState::kTaken);
  EXPECT_EQ(second.State(), HandOverState::kTaken);
  Pump();
  EXPECT_EQ(Queue(), (Paths{L"C:\\maps\\first.cpr", L"C:\\maps\\b.cpr", L"C:\\maps\\c d.cpr", L"C:\\maps\\e.cpr"}));
}

TEST_F(WindowTest, HandedDataThatIsNoListOfPathsIsRefused) {
  HandOverClaim claim = Offered();
  const std::wstring good = EncodeHandedPaths(claim.Name(), {L"C:\\a.cpr"});
  const std::wstring noEnd = claim.Name() + std::wstring(1, L'\0') + L"C:\\a.cpr";
  const std::wstring emptyPath = EncodeHandedPaths(claim.Name(), {L"C:\\a.cpr"}) + std::wstring(1, L'\0');
  const std::wstring noClaim = EncodeHandedPaths(L"", {L"C:\\a.cpr"});
  const std::wstring otherName = EncodeHandedPaths(L"Local\\Other-hand-over-1-1", {L"C:\\a.cpr"});
  const std::wstring goneClaim = EncodeHandedPaths(HandOverClaimName(GetCurrentProcessId(), 9999), {L"C:\\a.cpr"});
  const struct {
    const char* what;
    ULONG_PTR kind;
    const void* data;
    std::size_t bytes;
  } cases[] = {
      {"another kind", kHandedPathsKind + 1, good.data(), good.size() * 2},
      {"the earlier kind, without a claim", 0x56544F31, good.data(), good.size() * 2},
      {"no data", kHandedPathsKind, nullptr, 0},
      {"an odd size", kHandedPathsKind, good.data(), good.size() * 2 - 1},
      {"no final NUL", kHandedPathsKind, noEnd.data(), noEnd.size() * 2},
      {"an empty path", kHandedPathsKind, emptyPath.data(), emptyPath.size() * 2},
      {"no claim", kHandedPathsKind, noClaim.data(), noClaim.size() * 2},
      {"a claim of another program's name", kHandedPathsKind, otherName.data(), otherName.size() * 2},
      {"a claim whose start has ended", kHandedPathsKind, goneClaim.data(), goneClaim.size() * 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Hand(form.Handle(), c.kind, c.data, c.bytes), FALSE);
  }
  Pump();
  EXPECT_TRUE(Queue().empty());
  EXPECT_EQ(claim.State(), HandOverState::kOffered) << "nothing decided the claim";
}

// The start gave up waiting before the window got to its message: when the
// message arrives after all, it changes nothing, so the start's own window
// is the only one that converts the paths.
TEST_F(WindowTest, AHandOverItsStartGaveUpIsIgnored) {
  HandOverClaim claim = Offered();
  ASSERT_EQ(claim.Decide(HandOverState::kWithdrawn), HandOverState::kOffered);
  EXPECT_EQ(Hand(form.Handle(), claim, {L"C:\\maps\\late.cpr"}), FALSE);
  Pump();
  EXPECT_TRUE(Queue().empty());
  EXPECT_EQ(claim.State(), HandOverState::kWithdrawn);
}

class HandedPathsRunTest : public WindowTest {
 protected:
  ProjectFolder folder;
};

// Taken, but not yet queued when "Convert to CTF" is clicked: the run
// converts them instead of ending on an empty queue.
TEST_F(HandedPathsRunTest, PathsTakenBeforeARunAreConvertedByIt) {
  const std::wstring a = folder.WriteProject(L"a.cpr", 2, 2, 1);
  HandOverClaim claim = Offered();
  ASSERT_EQ(Hand(form.Handle(), claim, {a}), TRUE);
  Click(form.Button2);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, L"1 file(s) converted");
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(a).replace_extension(L".ctf")));
}

// Once the count message is about to be shown the program ends when it is
// answered: a hand-over then (through the box's own message loop) is refused,
// and the claim tells the start to wait for this window's end.
TEST(HandedPathsEndTest, AWindowThatHasReachedItsEndRefusesHandedPaths) {
  const ProjectFolder folder;
  const std::wstring late = folder.WriteProject(L"late.cpr", 2, 2, 1);
  const struct {
    const char* what;
    int mode;  // 1 stops the run with its count message
    const wchar_t* count;
  } cases[] = {{"the count message", 2, L"1 file(s) converted"}, {"a project of mode 1", 1, L"0 file(s) converted"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A window of its own: the first case's ends its program.
    DialogsDouble dialogs;
    winui::Application application(GetModuleHandleW(nullptr), dialogs);
    TestForm form(application);
    form.CreateHandle();
    application.SetMainWindow(form.Handle());
    form.AppendToQueue({folder.WriteProject(L"a.cpr", c.mode, 2, 1)});
    HandOverClaim claim = Offered();
    LRESULT taken = TRUE;
    dialogs.whileShown = [&] { taken = Hand(form.Handle(), claim, {late}); };
    form.Button2.Click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, c.count);
    EXPECT_EQ(taken, FALSE);
    EXPECT_EQ(claim.State(), HandOverState::kRefused);
    application.ProcessMessages();
    for (int i = 0; i < form.ListBox1.Count(); ++i) EXPECT_NE(form.ListBox1.Item(i), late);
  }
}

TEST_F(WindowTest, AWindowClosedRefusesHandedPaths) {
  PostMessageW(form.Handle(), WM_CLOSE, 0, 0);
  Pump();
  HandOverClaim claim = Offered();
  EXPECT_EQ(Hand(form.Handle(), claim, {L"C:\\maps\\a.cpr"}), FALSE);
  EXPECT_EQ(claim.State(), HandOverState::kRefused);
}

// The hidden window of a start that asks the user to locate the core
// library: it takes each start's paths (a start without paths hands over
// none), and once the user cancelled it refuses them as cancelled.
TEST(HandOverInboxTest, KeepsEachStartsPathsUntilTakenAndRefusesOnceCancelled) {
  DialogsDouble dialogs;
  winui::Application application(GetModuleHandleW(nullptr), dialogs);
  HandOverInbox inbox(application);
  inbox.CreateHandle();
  EXPECT_FALSE(IsWindowVisible(inbox.Handle()));
  HandOverClaim first = Offered(), second = Offered(), noPaths = Offered();
  EXPECT_EQ(Hand(inbox.Handle(), first, {L"C:\\a.cpr", L"C:\\b.cpr"}), TRUE);
  EXPECT_EQ(Hand(inbox.Handle(), noPaths, {}), TRUE);
  EXPECT_EQ(Hand(inbox.Handle(), second, {L"C:\\c.cpr"}), TRUE);
  EXPECT_EQ(inbox.TakePaths(), (std::vector<Paths>{{L"C:\\a.cpr", L"C:\\b.cpr"}, {L"C:\\c.cpr"}}));
  EXPECT_TRUE(inbox.TakePaths().empty()) << "each path is taken once";

  inbox.RefuseAsCancelled();
  HandOverClaim late = Offered();
  EXPECT_EQ(Hand(inbox.Handle(), late, {L"C:\\d.cpr"}), FALSE);
  EXPECT_EQ(late.State(), HandOverState::kCancelled);
  EXPECT_TRUE(inbox.TakePaths().empty());
}

}  // namespace
