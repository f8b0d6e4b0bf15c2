// The main window without a run: its layout, choosing files, removing
// entries with the keyboard, dropped files, and errors in handlers.
#include <atomic>
#include <functional>
#include <thread>

#include "tests/support/fake_folders.h"
#include "tests/support/file_bytes.h"
#include "tests/support/window_fixture.h"
#include "ui/winui/callback_guard.h"
#include "ui/winui/dpi.h"

namespace {

using Paths = std::vector<std::wstring>;

// The control's rectangle in its parent's client coordinates, the ones the layout is written in.
// GetWindowRect answers in screen coordinates; the RECT is then mapped as two points, its top left
// and bottom right corners.
RECT ClientBounds(HWND control) {
  RECT rect;
  GetWindowRect(control, &rect);
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// The numbers in the table are pixels at 96 DPI, and each goes through the same scaling as the
// window's own: 8 becomes 10 at 120 DPI.
TEST_F(WindowTest, HasTheLayoutScaledToItsDpi) {
  const UINT dpi = form.Dpi();
  const auto s = [dpi](int pixels) { return winui::Scale(pixels, dpi); };
  const struct {
    const char* name;
    const winui::Control& control;
    int left, top, width, height;
  } controls[] = {
      {"Label2", form.Label2, 8, 8, 403, 27},
      {"Image1", form.Image1, 8, 41, 273, 137},
      {"Button1", form.Button1, 287, 41, 124, 25},
      {"Button2", form.Button2, 287, 153, 124, 25},
      {"ListBox1", form.ListBox1, 8, 184, 401, 295},
      {"CheckBox1", form.CheckBox1, 8, 483, 401, 17},
      {"ProgressBar1", form.ProgressBar1, 8, 505, 401, 17},
  };
  for (const auto& c : controls) {
    const RECT r = ClientBounds(c.control.Handle());
    EXPECT_EQ(r.left, s(c.left)) << c.name;
    EXPECT_EQ(r.top, s(c.top)) << c.name;
    // The width is compared, not the right edge: left and width are rounded separately, so their
    // sum can differ by a pixel from a scaled right edge.
    EXPECT_EQ(r.right - r.left, s(c.width)) << c.name;
    EXPECT_EQ(r.bottom - r.top, s(c.height)) << c.name;
  }
  RECT client;
  GetClientRect(form.Handle(), &client);
  // A client rectangle starts at 0,0, so right and bottom are its size. 419 is Label2's left 8 and
  // width 403 with a margin of 8 on the right.
  EXPECT_EQ(client.right, s(419));
  EXPECT_EQ(client.bottom, s(534));

  const LONG style = GetWindowLongW(form.Handle(), GWL_STYLE);
  EXPECT_EQ(style & (WS_THICKFRAME | WS_MAXIMIZEBOX), 0) << "fixed single border, no maximize";
  EXPECT_NE(style & WS_MINIMIZEBOX, 0);
  wchar_t caption[64];
  GetWindowTextW(form.Handle(), caption, 64);
  EXPECT_STREQ(caption, L"Vantorel");
  EXPECT_EQ(form.Button1.Text(), L"Select CPR files");
  EXPECT_EQ(form.Button2.Text(), L"Convert to CTF");
  EXPECT_NE(form.Label2.Text().find(L".cpr"), std::wstring::npos);

  LOGFONTW font{};
  GetObjectW(form.Font(), sizeof font, &font);
  EXPECT_STREQ(font.lfFaceName, L"Tahoma");
  // A negative height asks for the height of the characters without the internal leading. 8 points
  // are 8 x 96 / 72 = 10.67 pixels at 96 DPI, hence 11.
  EXPECT_EQ(font.lfHeight, -s(11));
}

// Moved to a monitor of another DPI: the client area, the controls and the
// font follow the new DPI exactly, and the window keeps its corner: the DPI
// is the monitor's as the system tells it, and the message's own DPI and
// suggested rectangle are not read (any program can send it).
TEST_F(WindowTest, FollowsAMoveToAMonitorOfAnotherDpi) {
  constexpr UINT kDpi = 120;  // 125 %: the window still fits the test screen
  RECT before;
  GetWindowRect(form.Handle(), &before);
  // The test form gives this as its monitor's DPI. The message below says 144 instead, so a window
  // that believed the message would end at 144 and fail the next check.
  form.monitorDpi = kDpi;
  RECT suggested{10, 20, 10 + 500, 20 + 600};  // neither the corner nor the size the window takes
  SendMessageW(form.Handle(), 0x02E0 /* WM_DPICHANGED */, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
  ASSERT_EQ(form.Dpi(), kDpi);
  const auto s = [](int pixels) { return winui::Scale(pixels, kDpi); };

  RECT window, client;
  GetWindowRect(form.Handle(), &window);
  GetClientRect(form.Handle(), &client);
  EXPECT_EQ(window.left, before.left);
  EXPECT_EQ(window.top, before.top);
  EXPECT_EQ(client.right, s(419));
  EXPECT_EQ(client.bottom, s(534));
  const RECT list = ClientBounds(form.ListBox1.Handle());
  EXPECT_EQ(list.left, s(8));
  EXPECT_EQ(list.top, s(184));
  EXPECT_EQ(list.right - list.left, s(401));
  const RECT button = ClientBounds(form.Button2.Handle());
  EXPECT_EQ(button.left, s(287));
  EXPECT_EQ(button.bottom - button.top, s(25));
  // The list box holds its row height itself, apart from its font, so a window that only changed
  // the font could leave the rows at the old height.
  EXPECT_EQ(SendMessageW(form.ListBox1.Handle(), LB_GETITEMHEIGHT, 0, 0), s(13));

  LOGFONTW font{};
  GetObjectW(form.Font(), sizeof font, &font);
  EXPECT_EQ(font.lfHeight, -s(11));
  // A control keeps the font handle it was last sent; it has to be sent the new one, or its text
  // stays at the old size.
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(form.Button1.Handle(), WM_GETFONT, 0, 0)), form.Font());
}

// The notice wraps inside Label2's two lines; a third line would be cut off.
// Measured in the window's own font, so only where Tahoma is installed.
TEST_F(WindowTest, NoticeFitsItsLabel) {
  HDC dc = GetDC(form.Label2.Handle());
  // A fresh device context carries the system font, so the window's font must be selected before
  // anything is measured.
  HGDIOBJ old = SelectObject(dc, form.Font());
  wchar_t face[LF_FACESIZE] = {};
  // Asks for the face really in use: where Tahoma is missing the system puts another in its place,
  // while the font's own description would still say Tahoma.
  GetTextFaceW(dc, LF_FACESIZE, face);
  const std::wstring text = form.Label2.Text();
  RECT bounds;
  GetClientRect(form.Label2.Handle(), &bounds);
  RECT needed = bounds;
  // DT_CALCRECT draws nothing: it wraps at the given width and moves the bottom to fit the text. A
  // single word wider than the label moves the right edge too, which is why both edges are
  // checked.
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(dc, old);
  ReleaseDC(form.Label2.Handle(), dc);
  // Skipping returns from the test, so it comes after the device context has been restored and
  // released.
  if (std::wstring(face) != L"Tahoma") GTEST_SKIP() << "Tahoma is not installed here (the face used is " << face << ")";
  EXPECT_LE(needed.right, bounds.right);
  EXPECT_LE(needed.bottom, bounds.bottom) << "the notice needs " << needed.bottom << " pixels of " << bounds.bottom;
}

TEST_F(WindowTest, StartsWithAnEmptyQueueAHiddenBarAndAnEmptyStatusBeneathTheList) {
  EXPECT_TRUE(Queue().empty());
  EXPECT_FALSE(form.ProgressBar1.Visible());
  EXPECT_EQ(form.ProgressBar1.Minimum(), 0);
  EXPECT_EQ(form.ProgressBar1.Maximum(), 100);
  EXPECT_EQ(form.ProgressBar1.Step(), 10);
  EXPECT_EQ(form.Label1.Text(), L"");
  const RECT label = ClientBounds(form.Label1.Handle());
  EXPECT_EQ(label.left, winui::Scale(8, form.Dpi()));
  // 294 lies inside the list, which reaches from 184 to 184 + 295 = 479, so the label sits behind
  // it.
  EXPECT_EQ(label.top, winui::Scale(294, form.Dpi()));
  // Empty, it measures one space of the window's font: 3 x 13 in Tahoma 8 pt.
  HDC dc = GetDC(form.Label1.Handle());
  HGDIOBJ old = SelectObject(dc, form.Font());
  SIZE space{};
  GetTextExtentPoint32W(dc, L" ", 1, &space);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  wchar_t face[LF_FACESIZE] = {};
  GetTextFaceW(dc, LF_FACESIZE, face);
  SelectObject(dc, old);
  ReleaseDC(form.Label1.Handle(), dc);
  // If the measuring failed, a width of 0 could agree with an equally empty label; this rules that
  // out.
  EXPECT_GT(space.cx, 0);
  EXPECT_EQ(label.right - label.left, space.cx);
  EXPECT_EQ(label.bottom - label.top, metrics.tmHeight);
  // The comparison above holds for any font and DPI; the exact 3 x 13 can be expected only with
  // this face at this DPI.
  if (std::wstring(face) == L"Tahoma" && form.Dpi() == 96) {
    EXPECT_EQ(label.right - label.left, 3);
    EXPECT_EQ(label.bottom - label.top, 13);
  }

  const LONG listStyle = GetWindowLongW(form.ListBox1.Handle(), GWL_STYLE);
  EXPECT_NE(listStyle & LBS_EXTENDEDSEL, 0);
  // A sorting list would break the queue's order, which is the order the files came in.
  EXPECT_EQ(listStyle & LBS_SORT, 0);
  EXPECT_EQ(SendMessageW(form.ListBox1.Handle(), LB_GETITEMHEIGHT, 0, 0), winui::Scale(13, form.Dpi()));
}

TEST_F(WindowTest, TheStatusLabelStaysHiddenBehindTheListWhateverItsText) {
  form.Label1.SetCaption(L"Processing C:\\maps\\a long project name.cpr");
  const RECT label = ClientBounds(form.Label1.Handle());
  EXPECT_GT(label.right - label.left, 3) << "sizes itself to its text";
  // Two pixels in from the label's corner, in the form's client coordinates, as the call below
  // takes them.
  const POINT inside{label.left + 2, label.top + 2};
  // The call answers with the topmost visible child at the point. Getting the list shows that it
  // lies in front of the label, which is itself visible or not without a difference to the user.
  EXPECT_EQ(ChildWindowFromPointEx(form.Handle(), inside, CWP_SKIPINVISIBLE), form.ListBox1.Handle());
}

TEST_F(WindowTest, TabOrderIsSelectListPictureConvert) {
  // With no control to start from, the call gives the first tab stop; each later call starts from
  // the one before it, so the four checks walk the whole order.
  HWND first = GetNextDlgTabItem(form.Handle(), nullptr, FALSE);
  EXPECT_EQ(first, form.Button1.Handle());
  EXPECT_EQ(GetNextDlgTabItem(form.Handle(), first, FALSE), form.ListBox1.Handle());
  EXPECT_EQ(GetNextDlgTabItem(form.Handle(), form.ListBox1.Handle(), FALSE), form.CheckBox1.Handle());
  EXPECT_EQ(GetNextDlgTabItem(form.Handle(), form.CheckBox1.Handle(), FALSE), form.Button2.Handle());
}

TEST_F(WindowTest, ChosenFilesAreAppendedInTheDialogsOrderDuplicatesIncluded) {
  // One answer for each click, in turn; nullopt stands for a cancelled dialog. b.cpr comes in both
  // lists, and the queue must hold it twice.
  dialogs.choices = {Paths{L"C:\\maps\\b.cpr", L"C:\\maps\\a.cpr"}, Paths{L"C:\\maps\\b.cpr", L"C:\\new\\typed.cpr"},
                     std::nullopt};
  Click(form.Button1);
  Click(form.Button1);
  Click(form.Button1);  // cancelled: nothing changes
  EXPECT_EQ(Queue(), (Paths{L"C:\\maps\\b.cpr", L"C:\\maps\\a.cpr", L"C:\\maps\\b.cpr", L"C:\\new\\typed.cpr"}));
  ASSERT_EQ(dialogs.filters.size(), 3u);
  // The explicit length keeps the NULs inside the literal: 9 for the label, 5 for the pattern and
  // a NUL after each make 16. Without it the string would end after "CPR files".
  EXPECT_EQ(dialogs.filters[0], std::wstring(L"CPR files\0*.cpr\0", 16));
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(WindowTest, BackspaceAndDeleteRemoveEverySelectedEntryWhateverTheModifiers) {
  const struct {
    const char* what;
    WORD key;
    bool shift, control;
    // Indexes into a, b, c, d. {0, 3} checks that removals do not shift one another: once 0 is
    // gone, the last entry is no longer at 3.
    std::vector<int> selected;
    Paths left;
    // Last and with a default, so that the rows without Alt can leave it out.
    bool alt = false;
  } cases[] = {
      {"Delete", VK_DELETE, false, false, {1}, {L"a", L"c", L"d"}},
      {"Backspace", VK_BACK, false, false, {0, 3}, {L"b", L"c"}},
      {"Shift+Delete", VK_DELETE, true, false, {1, 2}, {L"a", L"d"}},
      {"Ctrl+Backspace", VK_BACK, false, true, {0, 1, 2, 3}, {}},
      {"Ctrl+Shift+Delete", VK_DELETE, true, true, {2}, {L"a", L"b", L"d"}},
      {"nothing selected", VK_DELETE, false, false, {}, {L"a", L"b", L"c", L"d"}},
      {"another key", 'X', false, false, {0, 1}, {L"a", L"b", L"c", L"d"}},
      {"Insert", VK_INSERT, false, false, {0}, {L"a", L"b", L"c", L"d"}},
      // With Alt the keys come as WM_SYSKEYDOWN.
      {"Alt+Delete", VK_DELETE, false, false, {1}, {L"a", L"c", L"d"}, true},
      {"Alt+Backspace", VK_BACK, false, false, {0, 3}, {L"b", L"c"}, true},
      {"Ctrl+Alt+Shift+Delete", VK_DELETE, true, true, {2}, {L"a", L"b", L"d"}, true},
      {"Alt+X", 'X', false, false, {0, 1}, {L"a", L"b", L"c", L"d"}, true},
  };
  for (const auto& c : cases) {
    // Each case starts from the same four entries, not from what the case before left over.
    SendMessageW(form.ListBox1.Handle(), LB_RESETCONTENT, 0, 0);
    form.AppendToQueue({L"a", L"b", L"c", L"d"});
    Select(c.selected);
    PressKey(c.key, c.shift, c.control, c.alt);
    EXPECT_EQ(Queue(), c.left) << c.what;
  }
  // Lets through whatever the keys posted, so that a close or a message caused by one of them
  // would show in the checks below.
  Pump();
  EXPECT_FALSE(application.Terminated());
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(WindowTest, AltF4InTheListStillClosesTheWindow) {
  form.AppendToQueue({L"a"});
  Select({0});
  // Alt+F4 reaches the list as WM_SYSKEYDOWN, like Alt+Delete above. The list must pass on the
  // keys it does not use, because the system's default handling is what turns this one into a
  // close.
  PressKey(VK_F4, false, false, true);
  Pump();
  EXPECT_TRUE(application.Terminated());
  EXPECT_EQ(Queue(), (Paths{L"a"}));
}

TEST_F(WindowTest, DroppedFilesAreAppendedLikeChosenOnes) {
  form.AppendToQueue({L"C:\\maps\\first.cpr"});
  // The drops are only posted here and reach the queue in Pump, one after the other. x.cpr comes
  // with both and is kept twice.
  PostDrop({L"C:\\drop\\x.cpr", L"C:\\drop\\y z.cpr"});
  PostDrop({L"C:\\drop\\x.cpr"});
  Pump();
  EXPECT_EQ(Queue(), (Paths{L"C:\\maps\\first.cpr", L"C:\\drop\\x.cpr", L"C:\\drop\\y z.cpr", L"C:\\drop\\x.cpr"}));
}

TEST_F(WindowTest, ADroppedFolderQueuesItsProjectsInExplorersOrder) {
  const ProjectFolder folder;
  // Created in another order than the expected one. Explorer's order ignores case and compares
  // numbers by value, so Map2 comes before map10 and A before b; the folder's own files come
  // before those of its subfolder.
  for (const wchar_t* name : {L"map10.cpr", L"Map2.cpr", L"notes.txt", L"s/b.cpr", L"s/A.cpr"}) {
    std::filesystem::create_directories((folder.Path() / name).parent_path());
    WriteBytes(folder.Path() / name, "");
  }
  std::filesystem::create_directories(folder.Path() / L"empty");
  const std::wstring base = folder.Path().wstring() + L"\\";
  // notes.txt inside the folder is left out for its extension, but x.txt, dropped by itself, is
  // queued.
  PostDrop({folder.Path() / L"empty", folder.Path().wstring(), L"C:\\drop\\x.txt"});
  Pump();
  EXPECT_EQ(Queue(), (Paths{base + L"Map2.cpr", base + L"map10.cpr", base + L"s\\A.cpr", base + L"s\\b.cpr",
                            L"C:\\drop\\x.txt"}))
      << "an empty folder adds nothing; a file stays whatever its name";
}

// Subfolders that cannot be read are passed over, and one message after the
// drop names them; the rest of the drop is queued.
TEST_F(WindowTest, ADropNamesTheFoldersItCouldNotReadInOneMessage) {
  auto folders = std::make_unique<FakeFolders>();
  // "locked" cannot be listed at all; "cut" yields half.cpr and then fails. Nothing is queued from
  // either, not even half.cpr. "locked" is listed first, yet the message names "cut" first: the
  // names are sorted.
  folders->Folder(u"D:\\lab", {Sub(u"locked"), File(u"top.cpr"), Sub(u"a"), Sub(u"cut")})
      .Folder(u"D:\\lab\\a", {File(u"a.cpr")})
      .Unreadable(u"D:\\lab\\locked", u"Access is denied (code 5)")
      .FailsMidway(u"D:\\lab\\cut", {File(u"half.cpr")}, u"The network name is no longer available (code 64)");
  std::vector<FolderEntry> many;
  for (const char16_t* name :
       {u"s01", u"s02", u"s03", u"s04", u"s05", u"s06", u"s07", u"s08", u"s09", u"s10", u"s11", u"s12"}) {
    // Twelve unreadable subfolders, two more than the message names one by one.
    many.push_back(Sub(name));
    folders->Unreadable(std::u16string(u"D:\\many\\") + name, u"Access is denied (code 5)");
  }
  folders->Folder(u"D:\\many", many);
  // The form takes ownership and folders is empty afterwards, so every folder, those of the later
  // drops too, is set up before this line.
  form.SetFolderLister(std::move(folders));

  PostDrop({L"D:\\lab", L"C:\\drop\\x.cpr"});
  Pump();
  EXPECT_EQ(Queue(), (Paths{L"D:\\lab\\top.cpr", L"D:\\lab\\a\\a.cpr", L"C:\\drop\\x.cpr"}));
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text,
            L"These folders could not be read; nothing was queued from them:\r\n"
            L"\r\nD:\\lab\\cut: The network name is no longer available (code 64)"
            L"\r\nD:\\lab\\locked: Access is denied (code 5)");
  EXPECT_EQ(dialogs.messages[0].caption, application.Title());
  EXPECT_EQ(dialogs.messages[0].style, static_cast<UINT>(MB_OK | MB_ICONWARNING));

  PostDrop({L"D:\\lab\\a"});
  Pump();
  EXPECT_EQ(dialogs.messages.size(), 1u) << "a drop without such folders says nothing";

  PostDrop({L"D:\\many"});
  Pump();
  ASSERT_EQ(dialogs.messages.size(), 2u);
  const std::wstring& text = dialogs.messages[1].text;
  // The tenth name is directly followed by the count of the rest, 12 - 10 = 2.
  EXPECT_NE(text.find(L"\r\nD:\\many\\s10: Access is denied (code 5)\r\n... and 2 more"), std::wstring::npos) << text;
  EXPECT_EQ(text.find(L"s11"), std::wstring::npos) << "ten are named";
  EXPECT_FALSE(application.Terminated());
}

TEST_F(WindowTest, AnErrorInAHandlerIsShownAndTheWindowStaysUsable) {
  dialogs.choices.clear();  // the double throws
  Click(form.Button1);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, L"The file list could not be read.");
  EXPECT_EQ(dialogs.messages[0].caption, application.Title());
  EXPECT_EQ(dialogs.messages[0].style, static_cast<UINT>(MB_ICONSTOP | MB_OK));
  EXPECT_FALSE(application.Terminated());

  // The same button is used again, to show that the error left neither the handler nor the window
  // stuck.
  dialogs.choices = {Paths{L"C:\\maps\\a.cpr"}};
  Click(form.Button1);
  EXPECT_EQ(Queue(), (Paths{L"C:\\maps\\a.cpr"}));
}

// Runs `send` on a thread of its own while this one handles the messages it
// sends.
void FromAnotherThread(const std::function<void()>& send, winui::Application& application) {
  // Written by one thread and read by the other, hence atomic.
  std::atomic<bool> done = false;
  std::thread other([&] {
    send();
    done = true;
  });
  // A message sent to another thread's window holds the sender until that window's thread has
  // handled it. Joining at once would leave both threads waiting for each other, so messages are
  // handled until the sender is through.
  while (!done) {
    // Setting done wakes nobody, so the wait ends after 20 ms at the latest and the flag is looked
    // at again.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    application.ProcessMessages();
  }
  other.join();
}

// The window layer's error message and WM_DPICHANGED carry pointers in their
// parameters. Sent from another thread or posted by anyone, with a pointer
// that means nothing here, they are refused and the window lives; an error
// of the window's own handler is still shown, also while it handles a
// message another thread sent.
TEST_F(WindowTest, MessagesWithPointersFromElsewhereAreRefused) {
  // DPI and position are noted first: a WM_DPICHANGED that was obeyed would change them.
  const UINT dpi = form.Dpi();
  RECT window;
  GetWindowRect(form.Handle(), &window);
  constexpr LPARAM kNowhere = 0x10;  // no page is ever mapped there
  const struct {
    const char* what;
    UINT message;
    WPARAM wParam;
  } messages[] = {
      {"the error message", winui::kShowExceptionMessage, 0},
      {"WM_DPICHANGED", 0x02E0, MAKEWPARAM(144, 144)},
  };
  for (const auto& m : messages) {
    SCOPED_TRACE(m.what);
    // The other thread gets a plain handle and does not touch the form, which belongs to this
    // thread.
    HWND target = form.Handle();
    FromAnotherThread(
        [&] {
          // Sent, this one is handled before the call returns; the posted one may still wait in
          // the queue when the thread ends, and Pump below takes it.
          SendMessageW(target, m.message, m.wParam, kNowhere);
          PostMessageW(target, m.message, m.wParam, kNowhere);
        },
        application);
    // The third way in: posted by the window's own thread, so a check of the sending thread alone
    // would let it pass.
    PostMessageW(target, m.message, m.wParam, kNowhere);
    Pump();
    EXPECT_TRUE(IsWindow(target));
  }
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(form.Dpi(), dpi);
  RECT after;
  GetWindowRect(form.Handle(), &after);
  EXPECT_TRUE(EqualRect(&window, &after));

  dialogs.choices.clear();  // the double throws
  HWND button = form.Button1.Handle();
  // The system runs the click on the thread that made the window, while that thread is answering
  // another's message. A window layer that refused its error message merely because such a send is
  // in progress would lose this error.
  FromAnotherThread([&] { SendMessageW(button, BM_CLICK, 0, 0); }, application);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, L"The file list could not be read.");
}

TEST_F(WindowTest, ClosingTheWindowRequestsTerminationWithoutAQuestion) {
  PostMessageW(form.Handle(), WM_CLOSE, 0, 0);
  // Closing only marks the application as terminated; the handle stays valid, so objects that
  // still use it during the shutdown keep working.
  Pump();
  EXPECT_TRUE(application.Terminated());
  EXPECT_TRUE(IsWindow(form.Handle())) << "the program destroys the window after its message loop";
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(WindowTest, AQuitMessageAmongPendingEventsEndsTheMessageLoop) {
  // The quit message is handed out once. Pump takes it from the queue, so the application has to
  // keep it as its terminated state; otherwise Run below would wait for a second one that never
  // comes.
  PostQuitMessage(0);
  Pump();
  EXPECT_TRUE(application.Terminated());
  application.Run();  // returns at once
}

}  // namespace
