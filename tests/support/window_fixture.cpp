/*
 * Makes the main window, shows it without activating it, and acts on its list through messages and
 * the thread's keyboard state. Keys are sent, so they have been handled when the helper returns; a
 * drop is posted and waits until messages are pumped. The project writer fills in a fixed header
 * and phase around the mode, grid and number of points a test asks for.
 */
#include "tests/support/window_fixture.h"

#include <shlobj.h>

#include <algorithm>
#include <fstream>

#include "standin/project_text.h"
#include "tests/support/file_bytes.h"

WindowTest::WindowTest() : application(GetModuleHandleW(nullptr), dialogs), form(application) {
  // The handle has to exist before the application is told of its main window.
  form.CreateHandle();
  application.SetMainWindow(form.Handle());
  form.Show(SW_SHOWNOACTIVATE);
  Pump();
}

WindowTest::~WindowTest() {
  form.Destroy();
  // The keyboard state and message queue belong to the thread and outlive this object. Both are
  // cleared, the messages without being dispatched, so that nothing reaches the next test's
  // window.
  BYTE keys[256] = {};
  SetKeyboardState(keys);
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
  }
}

std::vector<std::wstring> WindowTest::Queue() {
  std::vector<std::wstring> entries;
  for (int i = 0; i < form.ListBox1.Count(); ++i) entries.push_back(form.ListBox1.Item(i));
  return entries;
}

void WindowTest::Select(const std::vector<int>& indices) {
  // Index -1 clears the selection of every item in a multiple-selection list.
  SendMessageW(form.ListBox1.Handle(), LB_SETSEL, FALSE, -1);
  for (int index : indices) form.ListBox1.SetSelected(index, true);
}

std::vector<int> WindowTest::Selection() {
  std::vector<int> selected;
  for (int i = 0; i < form.ListBox1.Count(); ++i) {
    if (form.ListBox1.Selected(i)) selected.push_back(i);
  }
  return selected;
}

void WindowTest::PressKey(WORD key, bool shift, bool control, bool alt) {
  BYTE keys[256] = {};
  // The high bit means that a key is down. The general and the left-hand code are both set, as a
  // real key press would do.
  if (shift) keys[VK_SHIFT] = keys[VK_LSHIFT] = 0x80;
  if (control) keys[VK_CONTROL] = keys[VK_LCONTROL] = 0x80;
  if (alt) keys[VK_MENU] = keys[VK_LMENU] = 0x80;
  SetKeyboardState(keys);
  // The context code (bit 29) tells that Alt is down.
  SendMessageW(form.ListBox1.Handle(), alt ? WM_SYSKEYDOWN : WM_KEYDOWN, key, alt ? 1 | 1 << 29 : 1);
  // The message has been handled by now; keys left down would alter later input.
  BYTE none[256] = {};
  SetKeyboardState(none);
}

void WindowTest::PostDrop(const std::vector<std::wstring>& paths) {
  // One NUL for each path and one more to end the list: paths of 4 and 6 characters take 1 + 5 + 7
  // = 13.
  std::size_t chars = 1;
  for (const auto& path : paths) chars += path.size() + 1;
  HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + chars * sizeof(wchar_t));
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  auto* names = reinterpret_cast<wchar_t*>(reinterpret_cast<char*>(drop) + sizeof(DROPFILES));
  for (const auto& path : paths) names = std::copy(path.begin(), path.end(), names) + 1;  // NUL from GHND
  GlobalUnlock(memory);
  // The memory is not freed here, because the message carries its handle and is handled later.
  PostMessageW(form.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
}

void WindowTest::Click(const winui::Button& button) { button.Click(); }

std::wstring ProjectFolder::WriteProject(const std::wstring& name, int mode, int xCells, int yCells, int points) const {
  const std::filesystem::path file = Path() / name;
  standin::ProjectText text(standin::ProjectText::Spacing::kBlankLineBetweenSections);
  text.Section("Project")
      .Key("Mode", mode)
      .Key("XCells", xCells)
      .Key("YCells", yCells)
      .Section("Header")
      .Line("Author=Window test\nMag=1500\nCoverage=100\nDevice=0\nXStep=0.5\nYStep=0.25")
      .Line("AcqE1=0\nAcqE2=0\nAcqE3=0\nKV=20\nTiltAngle=70\nTiltAxis=0")
      .Section("Phase1")
      .Line("ShortText=Iron bcc\nLongText=Ferrite\nA=2.87\nB=2.87\nC=2.87")
      .Line("Alpha=90\nBeta=90\nGamma=90\nCode1=11\nCode2=229")
      .Section("Points");
  for (int i = 0; i < points; ++i) text.Line("1 8 0 0.5 0.25 1.0 0.42 120 150");
  WriteBytes(file, text.Text());
  return file.wstring();
}
