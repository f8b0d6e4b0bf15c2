// The stand-in library's state: registration, handles, unknown handles and
// points read from a binary points file.
#include "standin/standin_library.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/test_files.h"

namespace {

using standin::StandinLibrary;

// A binary points file whose record i holds values derived from i.
std::string BinaryPoints(std::int32_t count) {
  std::string bytes;
  for (std::int32_t i = 0; i < count; ++i) {
    char record[52];
    double doubles[4] = {i + 0.25, i + 0.5, i + 0.75, i / 1000.0};
    std::int32_t ints[5] = {i % 3, 300 + i, -i, i * 7, 1 << 20};
    std::memcpy(record, doubles, 32);
    std::memcpy(record + 32, ints, 20);
    bytes.append(record, 52);
  }
  return bytes;
}

TEST(StandinLibrary, OpenAnswersZeroUntilRegisteredAndAfterUnregistering) {
  std::string path = WriteTestFile(TestFolder() + "p.cpr", kExampleProject);
  StandinLibrary library;
  EXPECT_EQ(library.Open(path.c_str()), 0);
  library.Register();
  EXPECT_GT(library.Open(path.c_str()), 0);
  library.Unregister();
  EXPECT_EQ(library.Open(path.c_str()), 0);
}

TEST(StandinLibrary, HandlesArePositiveAndNeverReused) {
  std::string path = WriteTestFile(TestFolder() + "p.cpr", kExampleProject);
  StandinLibrary library;
  library.Register();
  auto first = library.Open(path.c_str());
  auto second = library.Open(path.c_str());
  EXPECT_GT(first, 0);
  EXPECT_GT(second, first);
  EXPECT_EQ(library.Close(first), 1);
  EXPECT_EQ(library.Close(first), 0);
  auto third = library.Open(path.c_str());
  EXPECT_GT(third, second);
  EXPECT_EQ(library.XCells(second), 3);  // closing one leaves the others open
}

TEST(StandinLibrary, HandlesThatAreNotOpenAnswerZeroAndWriteNothing) {
  std::string path = WriteTestFile(TestFolder() + "p.cpr", kExampleProject);
  StandinLibrary library;
  library.Register();
  auto closed = library.Open(path.c_str());
  library.Close(closed);
  EXPECT_EQ(library.Open((TestFolder() + "absent.cpr").c_str()), 0);
  EXPECT_NE(library.lastOpenError().find("absent.cpr"), std::string::npos);
  for (std::int32_t handle : {closed, 0, -1, 12345}) {
    EXPECT_EQ(library.ProjectMode(handle), 0);
    EXPECT_EQ(library.XCells(handle), 0);
    EXPECT_EQ(library.YCells(handle), 0);
    EXPECT_EQ(library.PhaseCount(handle), 0);
    EXPECT_EQ(library.PhaseId(handle, 0), 0);
    EXPECT_EQ(library.Mad(handle, 0), 0.0);
    HeadRecord head;
    std::memset(&head, 0x5A, sizeof head);
    CrySetRecord phase;
    std::memset(&phase, 0x5A, sizeof phase);
    EXPECT_EQ(library.FillHead(&head, handle), 0);
    EXPECT_EQ(library.FillCrySet(&phase, handle, 1), 0);
    EXPECT_EQ(head.Author[0], 0x5A);
    EXPECT_EQ(phase.ShortText[0], 0x5A);
  }
}

TEST(StandinLibrary, PhaseWithoutASectionLeavesTheRecord) {
  std::string path = WriteTestFile(TestFolder() + "p.cpr", kExampleProject);
  StandinLibrary library;
  library.Register();
  auto h = library.Open(path.c_str());
  for (std::int32_t phase : {0, 2, -1}) {
    CrySetRecord record;
    std::memset(&record, 0x5A, sizeof record);
    library.FillCrySet(&record, h, phase);
    EXPECT_EQ(record.ShortText[0], 0x5A) << phase;
    EXPECT_EQ(record.Code2, 0x5A5A5A5A) << phase;
  }
}

TEST(StandinLibrary, IndexWithoutAStoredPointAnswersZero) {
  // 2 x 3 cells, only 4 points stored.
  std::string path = WriteTestFile(TestFolder() + "p.cpr",
                                   "[Project]\nXCells=2\nYCells=3\n[Points]\n"
                                   "1 2 3 4 5 6 7 8 9\n1 2 3 4 5 6 7 8 9\n"
                                   "1 2 3 4 5 6 7 8 9\n1 2 3 4 5 6 7 8 9\n");
  StandinLibrary library;
  library.Register();
  auto h = library.Open(path.c_str());
  EXPECT_EQ(library.BandSlope(h, 3), 9);
  for (std::int32_t index : {4, 5, -1, INT32_MIN, INT32_MAX}) {
    EXPECT_EQ(library.PhaseId(h, index), 0);
    EXPECT_EQ(library.NumberOfBands(h, index), 0);
    EXPECT_EQ(library.ErrorCode(h, index), 0);
    EXPECT_EQ(library.Euler1(h, index), 0.0);
    EXPECT_EQ(library.Euler2(h, index), 0.0);
    EXPECT_EQ(library.Euler3(h, index), 0.0);
    EXPECT_EQ(library.Mad(h, index), 0.0);
    EXPECT_EQ(library.BandContrast(h, index), 0);
    EXPECT_EQ(library.BandSlope(h, index), 0);
  }
}

TEST(StandinLibrary, ReadsABinaryPointsFileBesideTheProject) {
  // More records than one cached block, read out of order.
  constexpr std::int32_t kCount = 9000;
  std::string folder = TestFolder();
  WriteTestFile(folder + "points.bin", BinaryPoints(kCount));
  std::string path = WriteTestFile(folder + "p.cpr", "[Project]\nXCells=100\nYCells=100\n[Points]\nFile=points.bin\n");
  StandinLibrary library;
  library.Register();
  auto h = library.Open(path.c_str());
  ASSERT_GT(h, 0) << library.lastOpenError();
  for (std::int32_t i : {0, 8999, 4095, 4096, 1, 8191, 8192, 17, 5000}) {
    EXPECT_EQ(library.Euler1(h, i), i + 0.25) << i;
    EXPECT_EQ(library.Euler2(h, i), i + 0.5) << i;
    EXPECT_EQ(library.Euler3(h, i), i + 0.75) << i;
    EXPECT_EQ(library.Mad(h, i), i / 1000.0) << i;
    EXPECT_EQ(library.PhaseId(h, i), i % 3) << i;
    EXPECT_EQ(library.NumberOfBands(h, i), 300 + i) << i;
    EXPECT_EQ(library.ErrorCode(h, i), -i) << i;
    EXPECT_EQ(library.BandContrast(h, i), i * 7) << i;
    EXPECT_EQ(library.BandSlope(h, i), 1 << 20) << i;
  }
  EXPECT_EQ(library.PhaseId(h, kCount), 0);  // past the last stored point
  EXPECT_EQ(library.Mad(h, kCount + 1), 0.0);
}

TEST(StandinLibrary, BinaryPointsFileMustHoldWholeRecords) {
  std::string folder = TestFolder();
  std::string project = WriteTestFile(folder + "p.cpr", "[Project]\n[Points]\nFile=points.bin\n");
  StandinLibrary library;
  library.Register();
  for (std::size_t size : {1u, 51u, 53u, 104u + 7u}) {
    WriteTestFile(folder + "points.bin", std::string(size, '\0'));
    EXPECT_EQ(library.Open(project.c_str()), 0) << size;
    EXPECT_NE(library.lastOpenError().find("not a multiple of 52"), std::string::npos) << size;
  }
  WriteTestFile(folder + "points.bin", "");
  EXPECT_GT(library.Open(project.c_str()), 0);  // no points at all is a valid file
}

}  // namespace
