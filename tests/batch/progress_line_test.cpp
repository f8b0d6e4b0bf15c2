// The console converter's progress line, driven by a clock the test sets.
#include <gtest/gtest.h>

#include "batch/progress_line.h"

namespace {

TEST(ProgressLine, ShowsPlaceNameAndPercentAtMostEvery100Milliseconds) {
  ProgressLine line;
  line.StartProject(3, 120, u"C:\\lab\\week 12\\sample-03.cpr");
  EXPECT_EQ(line.At(0, 1000, 5000), u"[3/120] sample-03.cpr 0%");
  EXPECT_EQ(line.At(450, 1000, 5099), std::nullopt) << "99 ms after the last drawing";
  EXPECT_EQ(line.At(450, 1000, 5100), u"[3/120] sample-03.cpr 45%");
  EXPECT_EQ(line.At(451, 1000, 5300), std::nullopt) << "the same text is not drawn again";
  EXPECT_EQ(line.ShownLength(), std::u16string(u"[3/120] sample-03.cpr 45%").size());

  line.Cleared();
  line.StartProject(4, 120, u"next.cpr");
  EXPECT_EQ(line.At(0, 0, 5301), u"[4/120] next.cpr 0%") << "an empty map; the clock counts from the last drawing";
  EXPECT_EQ(line.At(0x7FFFFFFF, 0x7FFFFFFF, 5401), u"[4/120] next.cpr 100%") << "no overflow at the bar's limit";
}

TEST(FileNameOf, TakesTheLastPart) {
  EXPECT_EQ(FileNameOf(u"C:\\a\\b.cpr"), u"b.cpr");
  EXPECT_EQ(FileNameOf(u"a/b.cpr"), u"b.cpr");
  EXPECT_EQ(FileNameOf(u"C:b.cpr"), u"b.cpr");
  EXPECT_EQ(FileNameOf(u"b.cpr"), u"b.cpr");
}

}  // namespace
