// The console converter's progress line, driven by a clock the test sets.
#include <gtest/gtest.h>

#include "batch/progress_line.h"
#include "tests/support/utf8_text.h"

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

// The line never reaches a console's last column (the cursor would wrap and
// "\r" redraw only the last row): the name gives way in its middle, sized
// for "100%" so that it stays put as the project advances.
TEST(ProgressLine, FitsTheConsoleWidthByShorteningTheNameInItsMiddle) {
  const std::u16string path = u"D:\\lab\\week 12\\sample-0123456789-abcdefghij.cpr";  // a name of 32 characters
  const struct {
    std::optional<int> columns;
    std::u16string at45, at100;
  } cases[] = {
      {std::nullopt, u"[3/120] sample-0123456789-abcdefghij.cpr 45%", u"[3/120] sample-0123456789-abcdefghij.cpr 100%"},
      {46, u"[3/120] sample-0123456789-abcdefghij.cpr 45%", u"[3/120] sample-0123456789-abcdefghij.cpr 100%"},
      {45, u"[3/120] sample-0123456...abcdefghij.cpr 45%", u"[3/120] sample-0123456...abcdefghij.cpr 100%"},
      {27, u"[3/120] sampl...j.cpr 45%", u"[3/120] sampl...j.cpr 100%"},
      {19, u"[3/120] s...r 45%", u"[3/120] s...r 100%"},
      {18, u"[3/120] 45%", u"[3/120] 100%"},  // no room for a name
      {8, u"[3/120]", u"(none)"},             // unchanged: not drawn again
      {1, u"(none)", u"(none)"},              // nothing to draw
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.columns ? *c.columns : -1);
    ProgressLine line;
    line.StartProject(3, 120, path);
    EXPECT_EQ(line.At(45, 100, 1000, c.columns).value_or(u"(none)"), c.at45);
    EXPECT_EQ(line.At(100, 100, 2000, c.columns).value_or(u"(none)"), c.at100);
  }
}

TEST(ShortenedInTheMiddle, KeepsBothEndsAndNeverCutsASurrogatePair) {
  const struct {
    std::u16string name;
    std::size_t length;
    std::u16string shortened;
  } cases[] = {
      {u"abcdefghij", 10, u"abcdefghij"},
      {u"abcdefghij", 9, u"abc...hij"},
      {u"abcdefghij", 8, u"ab...hij"},
      {u"abcdefghij", 5, u"a...j"},
      {u"abcdefghij", 4, u"abcd"},
      // A surrogate pair across a cut stays whole, on neither side.
      {u"ab\U0001F600cdefghij", 9, u"ab...hij"},
      {u"abcdefg\U0001F600xy", 9, u"abc...xy"},
      {u"abc\U0001F600", 4, u"abc"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShortenedInTheMiddle(c.name, c.length), c.shortened) << Utf8(c.name) << " in " << c.length;
  }
}

}  // namespace
