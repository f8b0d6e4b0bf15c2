// The program's icon: Vantorel.exe carries it under its named identifier, in
// every size Windows asks for, 32-bit with alpha; the main window's class uses
// it, large and small (this test program carries the same icon resource).
#include <windows.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/support/window_fixture.h"
#include "ui/resource.h"

namespace {

// The icon directory as resources store it (RT_GROUP_ICON).
#pragma pack(push, 2)
struct GroupIconEntry {
  // Packed to 2 bytes an entry takes 14 bytes; default alignment would pad it to 16, and every
  // entry after the first would be read from the wrong place.
  BYTE width, height, colours, reserved;
  WORD planes, bitCount;
  DWORD bytes;
  WORD id;
};
struct GroupIconHeader {
  WORD reserved, type, count;
};
#pragma pack(pop)

// Turns "/a/b.exe" into "Z:\a\b.exe". Each char is widened by itself, which keeps ASCII paths
// intact.
std::wstring ProgramPath() {
  std::string path = VANTOREL_EXE;
  for (char& c : path) c = c == '/' ? '\\' : c;
  return L"Z:" + std::wstring(path.begin(), path.end());
}

TEST(ProgramIcon, TheProgramCarriesItInEverySizeWithAlpha) {
  // Mapped as data, so none of the program's code runs, yet the resource functions accept the
  // handle.
  HMODULE program = LoadLibraryExW(ProgramPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(program, nullptr) << GetLastError();
  HRSRC group = FindResourceW(program, MAKEINTRESOURCEW(VANTOREL_ICON_ID), RT_GROUP_ICON);
  ASSERT_NE(group, nullptr) << "no icon named VANTOREL_ICON_ID";
  // The pointer leads into the mapped file: nothing to free, but it ends with FreeLibrary below.
  const auto* header = static_cast<const GroupIconHeader*>(LockResource(LoadResource(program, group)));
  ASSERT_NE(header, nullptr);
  ASSERT_EQ(header->type, 1);
  const auto* entries = reinterpret_cast<const GroupIconEntry*>(header + 1);
  std::set<int> sizes;
  for (WORD i = 0; i < header->count; ++i) {
    // The width is one byte, so 256 does not fit and is stored as 0.
    const int side = entries[i].width == 0 ? 256 : entries[i].width;
    sizes.insert(side);
    EXPECT_EQ(entries[i].bitCount, 32) << side;
    EXPECT_EQ(entries[i].height, entries[i].width);
    EXPECT_NE(FindResourceW(program, MAKEINTRESOURCEW(entries[i].id), RT_ICON), nullptr) << side;
  }
  EXPECT_EQ(sizes, (std::set<int>{16, 32, 48, 256}));
  for (const int side : sizes) {
    HICON icon = static_cast<HICON>(LoadImageW(program, MAKEINTRESOURCEW(VANTOREL_ICON_ID), IMAGE_ICON, side, side, 0));
    EXPECT_NE(icon, nullptr) << side;
    // Loaded without LR_SHARED, the icon belongs to the caller.
    if (icon != nullptr) DestroyIcon(icon);
  }
  FreeLibrary(program);
}

// GetIconInfo hands out copies of the bitmaps, which must be deleted here. An icon without a
// colour bitmap is measured by its mask; 0 on failure matches no system size.
int IconWidth(HICON icon) {
  ICONINFO info{};
  if (!GetIconInfo(icon, &info)) return 0;
  BITMAP bitmap{};
  GetObjectW(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
  if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  return bitmap.bmWidth;
}

TEST_F(WindowTest, TheWindowShowsTheProgramsIconLargeAndSmall) {
  const auto large = reinterpret_cast<HICON>(GetClassLongPtrW(form.Handle(), GCLP_HICON));
  const auto small = reinterpret_cast<HICON>(GetClassLongPtrW(form.Handle(), GCLP_HICONSM));
  ASSERT_NE(large, nullptr);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(IconWidth(large), GetSystemMetrics(SM_CXICON));
  EXPECT_EQ(IconWidth(small), GetSystemMetrics(SM_CXSMICON));
  // The stock icon is shared and keeps one handle, so comparing handles is enough to notice it.
  EXPECT_NE(large, LoadIconW(nullptr, IDI_APPLICATION));
}

}  // namespace
