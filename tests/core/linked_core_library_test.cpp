// The whole binding: the program's declarations and import library calling
// the stand-in hklcore5.dll, reading the example project of the file layout.
#include "core/linked_core_library.h"

#include <windows.h>

#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/HKLCore5Lib.h"
#include "core/register_with_core.h"
#include "core/win32_core_library_binding.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/test_files.h"
#include "win32/win32_module_path.h"
#include "win32/win32_text.h"

namespace {

TEST(LinkedCoreLibrary, ReadsTheExampleProjectThroughTheDll) {
  std::string path = WriteTestFile(TestFolder() + "example.cpr", kExampleProject);
  LinkedCoreLibrary core;
  EXPECT_EQ(core.PrjOpen(path.c_str()), 0) << "the library answers 0 before registration";
  RegisterWithCore();
  ProjectHandle h = core.PrjOpen(path.c_str());
  ASSERT_GT(h, 0);
  EXPECT_EQ(core.PrjGetProjectMode(h), 2);
  EXPECT_EQ(core.PrjGetXCells(h), 3);
  EXPECT_EQ(core.PrjGetYCells(h), 2);
  EXPECT_EQ(core.PhaseGetCount(h), 1);

  HeadRecord head{};
  core.HeadGet(&head, h);
  EXPECT_STREQ(head.Author, "Sample author");
  EXPECT_EQ(head.Mag, 1500);
  EXPECT_EQ(head.YStep, 0.25);
  CrySetRecord phase{};
  core.PhaseGetCrySet(&phase, h, 1);
  EXPECT_STREQ(phase.ShortText, "Iron bcc");
  EXPECT_EQ(phase.Code2, 229);

  EXPECT_EQ(core.MeasGetPhaseID(h, 4), 1);
  EXPECT_EQ(core.MeasGetNumberOfBands(h, 4), 9);
  EXPECT_EQ(core.MeasGetErrorCode(h, 3), 3);
  EXPECT_EQ(core.MeasGetEuler1(h, 4), 2.1);
  EXPECT_EQ(core.MeasGetEuler2(h, 4), 0.70);
  EXPECT_EQ(core.MeasGetEuler3(h, 4), 0.2);
  EXPECT_EQ(core.MeasGetMAD(h, 5), 0.36);
  EXPECT_EQ(core.MeasGetBandContrast(h, 5), 131);
  EXPECT_EQ(core.MeasGetBandSlope(h, 5), 161);
  EXPECT_EQ(core.MeasGetMAD(h, 6), 0.0);

  core.PrjClose(h);
  EXPECT_EQ(core.PrjGetXCells(h), 0);
  EXPECT_GT(core.PrjOpen(path.c_str()), h);

  AppUnregister();
  EXPECT_EQ(core.PrjOpen(path.c_str()), 0);
  RegisterWithCore();
}

// A remembered folder that is not a full path (typed at install time as
// CORELIBRARY=lib, or edited by hand) is passed over and named: resolved, it
// would name a folder of the current one, which for Explorer's verb is the
// projects' folder on a share. A hklcore5.dll planted there is never taken.
TEST(CoreLibraryBinding, ARelativeRememberedFolderIsNotUsed) {
  const TemporaryFolder folder("relative-remembered");
  std::filesystem::create_directories(folder.Path() / "lib");
  const std::filesystem::path beside =
      std::filesystem::path(WideView(ModuleFileName(nullptr))).parent_path() / "hklcore5.dll";
  std::filesystem::copy_file(beside, folder.Path() / "lib" / "hklcore5.dll");

  // This process's HKEY_CURRENT_USER is a key of its own while the inputs
  // are read, so that no other test sees the value.
  const std::wstring own = L"Software\\Vantorel-test-" + std::to_wstring(GetCurrentProcessId());
  HKEY overriding = nullptr;
  ASSERT_EQ(
      RegCreateKeyExW(HKEY_CURRENT_USER, own.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &overriding, nullptr),
      ERROR_SUCCESS);
  ASSERT_EQ(RegOverridePredefKey(HKEY_CURRENT_USER, overriding), ERROR_SUCCESS);
  RememberCoreLibrary(u"lib");
  wchar_t previous[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, previous);
  SetCurrentDirectoryW(folder.Path().c_str());
  const CoreLibrarySearchInputs inputs = CoreLibrarySearchInputsOfProcess(std::nullopt);
  RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
  RegCloseKey(overriding);
  RegDeleteTreeW(HKEY_CURRENT_USER, own.c_str());

  const CoreLibraryBinding binding = BindCoreLibrary(inputs);
  SetCurrentDirectoryW(previous);
  ASSERT_EQ(inputs.remembered.size(), 1u);
  ASSERT_TRUE(binding.bound);
  EXPECT_EQ(std::filesystem::path(WideView(binding.file)), beside) << "beside the program, not .\\lib";
  ASSERT_EQ(binding.ignored.size(), 1u);
  EXPECT_EQ(binding.ignored[0],
            u"the remembered folder \"lib\" (HKEY_CURRENT_USER\\Software\\Vantorel, value CoreLibrary) is not a full "
            u"path and is not used");
}

}  // namespace
