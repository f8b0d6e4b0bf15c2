// Each object of the window layer and its window let go of each other: a
// control's window goes with the control, so that no message reaches an
// object that is gone, and a window destroyed first leaves its objects
// without a handle, so that none names a window that is gone.
#include <windows.h>

#include <gtest/gtest.h>

#include "tests/support/window_fixture.h"
#include "ui/winui/controls.h"

namespace {

using WindowLifeTest = WindowTest;

TEST_F(WindowLifeTest, AControlsWindowGoesWithTheControl) {
  HWND picture = nullptr, list = nullptr;
  int keys = 0;
  {
    winui::Picture logo({0, 0, 8, 8});
    logo.Create(form.Handle(), 900, form.Dpi());
    logo.SetPixels(1, 1, {0xFF102030u});
    winui::ListBox entries({0, 10, 50, 50}, 13);
    entries.Create(form.Handle(), 901, form.Dpi(), form.Font());
    entries.OnKeyDown([&keys](WORD&, winui::ShiftState) { ++keys; });
    SendMessageW(entries.Handle(), WM_KEYDOWN, VK_DOWN, 1);
    picture = logo.Handle();
    list = entries.Handle();
  }
  EXPECT_EQ(keys, 1);
  ASSERT_FALSE(IsWindow(picture)) << "a window left behind would be painted by a picture that is gone";
  ASSERT_FALSE(IsWindow(list)) << "a window left behind would call the key handler of a list that is gone";
  RedrawWindow(form.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  SendMessageW(list, WM_KEYDOWN, VK_DOWN, 1);
  EXPECT_EQ(keys, 1);
}

TEST_F(WindowLifeTest, AWindowDestroyedFirstLeavesItsObjectsWithoutAHandle) {
  ASSERT_NE(form.Handle(), nullptr);
  DestroyWindow(form.Handle());
  EXPECT_EQ(form.Handle(), nullptr);
  for (const winui::Control* control :
       std::initializer_list<const winui::Control*>{&form.Label2, &form.Image1, &form.Button1, &form.Button2,
                                                    &form.ListBox1, &form.Label1, &form.ProgressBar1}) {
    EXPECT_EQ(control->Handle(), nullptr) << control->Id();
  }
}

}  // namespace
