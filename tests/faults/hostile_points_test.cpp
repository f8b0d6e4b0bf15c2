// Point lines in the project file itself, as a hostile or careless file may
// hold them: many millions of lines, comments between them, a file changed
// after it was opened. The stand-in keeps only where the lines start and
// reads them again on demand, so its memory does not grow with the file.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "standin/standin_library.h"
#include "tests/support/test_files.h"

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime (its header does not come with every compiler).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// Bytes the heap holds now, where this build can tell (else -1).
long long HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#elif defined(__GLIBC__)
  return static_cast<long long>(mallinfo2().uordblks);
#else
  return -1;
#endif
}

const std::string kHead = "[Project]\nMode=2\nXCells=3\nYCells=2\n";

class HostilePointsTest : public ::testing::Test {
 protected:
  HostilePointsTest() { library.Register(); }
  standin::StandinLibrary library;
};

TEST_F(HostilePointsTest, AnswersEachLineInAnyOrderWithCommentsBetween) {
  const std::string path = WriteTestFile(TestFolder() + "p.cpr", kHead +
                                                                     "[Points]\n"
                                                                     "1 8 0 0.5 0 0 0.42 120 150\n"
                                                                     "; a comment\n"
                                                                     "\n"
                                                                     "2 9 1 1.5 0 0 0.43 121 151\r\n"
                                                                     "# another\n"
                                                                     "3 7 2 2.5 0 0 0.44 122 152\n"
                                                                     "[Header]\nAuthor=after the points\n");
  const std::int32_t handle = library.Open(path.c_str());
  ASSERT_GT(handle, 0) << library.lastOpenError();
  struct Expected {
    std::int32_t index, phase, bands;
    double euler1;
  };
  // Forwards with repeats (the writer asks each point several times), then
  // backwards, then beyond the stored lines.
  const Expected order[] = {{0, 1, 8, 0.5}, {0, 1, 8, 0.5}, {1, 2, 9, 1.5}, {2, 3, 7, 2.5},
                            {2, 3, 7, 2.5}, {1, 2, 9, 1.5}, {0, 1, 8, 0.5}, {2, 3, 7, 2.5},
                            {3, 0, 0, 0},   {-1, 0, 0, 0},  {5, 0, 0, 0},   {1, 2, 9, 1.5}};
  for (const Expected& e : order) {
    SCOPED_TRACE(e.index);
    EXPECT_EQ(library.PhaseId(handle, e.index), e.phase);
    EXPECT_EQ(library.NumberOfBands(handle, e.index), e.bands);
    EXPECT_EQ(library.Euler1(handle, e.index), e.euler1);
  }
}

TEST_F(HostilePointsTest, AFileChangedAfterOpeningAnswersZeroNotGarbage) {
  const std::string path = WriteTestFile(TestFolder() + "p.cpr",
                                         kHead + "[Points]\n1 8 0 0.5 0 0 0.42 120 150\n2 9 1 1.5 0 0 0.43 121 151\n");
  const std::int32_t handle = library.Open(path.c_str());
  ASSERT_GT(handle, 0) << library.lastOpenError();
  WriteTestFile(path, kHead + "[Points]\nnot a point line at all\n");
  EXPECT_EQ(library.PhaseId(handle, 1), 0);
  EXPECT_EQ(library.BandSlope(handle, 1), 0);
  WriteTestFile(path, kHead);  // now shorter than where the point lines began
  EXPECT_EQ(library.PhaseId(handle, 0), 0);
  EXPECT_EQ(library.Close(handle), 1);
}

TEST_F(HostilePointsTest, MemoryDoesNotGrowWithTheNumberOfLines) {
  constexpr int kLines = 1000000;  // about 18 MB of text; 56 MB if held as points
  std::string text = "[Project]\nMode=2\nXCells=1000\nYCells=1000\n[Points]\n";
  text.reserve(text.size() + kLines * 18 + 32);
  for (int i = 0; i < kLines - 1; ++i) text += "0 0 0 0 0 0 0 0 0\n";
  text += "7 0 0 0 0 0 0 0 9\n";
  const std::string path = WriteTestFile(TestFolder() + "many.cpr", text);
  text = std::string();

  const long long before = HeapInUse();
  const std::int32_t handle = library.Open(path.c_str());
  const long long after = HeapInUse();
  ASSERT_GT(handle, 0) << library.lastOpenError();
  EXPECT_EQ(library.PhaseId(handle, kLines - 1), 7);
  EXPECT_EQ(library.BandSlope(handle, kLines - 1), 9);
  EXPECT_EQ(library.PhaseId(handle, kLines), 0);
  if (before < 0) GTEST_SKIP() << "this build cannot tell the heap in use";
  EXPECT_LT(after - before, 1 << 20) << "the open project holds " << after - before << " bytes";
}

}  // namespace
