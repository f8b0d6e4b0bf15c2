// A main window made as the program makes it (not shown on any screen: the
// test prefix uses Wine's null graphics driver), with helpers that act on it
// through window messages as a user's input would.
#pragma once

#include <windows.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/dialogs_double.h"
#include "tests/support/temporary_folder.h"
#include "ui/Unit1.h"
#include "ui/winui/application.h"

// The main window, on a monitor whose DPI the test may choose (the system's
// until it does): a move to another monitor is that monitor's DPI and
// WM_DPICHANGED.
class TestForm : public TForm1 {
 public:
  using TForm1::TForm1;
  ~TestForm() override { Destroy(); }
  std::optional<UINT> monitorDpi;

 protected:
  UINT MonitorDpi() const override { return monitorDpi ? *monitorDpi : TForm1::MonitorDpi(); }
};

class WindowTest : public ::testing::Test {
 protected:
  WindowTest();
  ~WindowTest() override;

  std::vector<std::wstring> Queue();
  void Select(const std::vector<int>& indices);
  std::vector<int> Selection();
  // WM_KEYDOWN to the list, with Shift and/or Ctrl held in the keyboard state;
  // with Alt held, WM_SYSKEYDOWN as the system sends it.
  void PressKey(WORD key, bool shift = false, bool control = false, bool alt = false);
  // A DROPFILES block as Explorer makes it, posted as WM_DROPFILES.
  void PostDrop(const std::vector<std::wstring>& paths);
  void Click(const winui::Button& button);
  void Pump() { application.ProcessMessages(); }

  DialogsDouble dialogs;
  winui::Application application;
  TestForm form;
};

// A folder of its own for the projects a test writes, removed afterwards.
class ProjectFolder : public TemporaryFolder {
 public:
  ProjectFolder() : TemporaryFolder("window") {}
  // A project for the stand-in library: `points` lines of the [Points]
  // section (fewer than the grid holds answer 0).
  std::wstring WriteProject(const std::wstring& name, int mode, int xCells, int yCells, int points = 2) const;
};
