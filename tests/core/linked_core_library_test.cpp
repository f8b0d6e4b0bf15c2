// The whole binding: the program's declarations and import library calling
// the stand-in hklcore5.dll, reading the example project of the file layout.
#include "core/linked_core_library.h"

#include <cstring>

#include <gtest/gtest.h>

#include "core/HKLCore5Lib.h"
#include "core/register_with_core.h"
#include "tests/support/test_files.h"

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

}  // namespace
