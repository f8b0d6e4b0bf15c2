// UTF-8 to and from UTF-16: neither way fails, what cannot be converted
// becomes U+FFFD.
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <string>

#include "text/decimal_utf16.h"

namespace {

TEST(Utf8, BecomesUtf16WithAReplacementForInvalidBytes) {
  EXPECT_EQ(U16FromUtf8(""), u"");
  EXPECT_EQ(U16FromUtf8("Grain \xC3\xA9t\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80"),
            u"Grain \u00E9t\u00E9 \u4E2D \U0001F600");
  EXPECT_EQ(U16FromUtf8("a\xFF"
                        "b"),
            u"a\uFFFDb");
}

// One U+FFFD for each invalid sequence, and nothing valid lost around it.
TEST(Utf8, ReplacesEachInvalidSequenceOnce) {
  const struct {
    std::string utf8;
    std::u16string utf16;
  } cases[] = {
      {"\x80", u"\uFFFD"},                                   // a continuation byte alone
      {"a\xE4\xB8", u"a\uFFFD"},                             // cut short at the end
      {"\xE4\xB8z", u"\uFFFDz"},                             // cut short by another character
      {"\xF0\x9F\x98", u"\uFFFD"},                           // four bytes cut short
      {"\xF0\x8Fz", u"\uFFFDz"},                             // an invalid start cut short
      {"\xC0\xAF", u"\uFFFD\uFFFD"},                         // an overlong '/'
      {"\xE0\x80\xAF", u"\uFFFD\uFFFD"},                     // overlong in three bytes
      {"\xED\xA0\x80", u"\uFFFD\uFFFD"},                     // a surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD"},           // above U+10FFFF
      {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},                   // the last code point
      {"\xEF\xBF\xBD", u"\uFFFD"},                           // U+FFFD itself
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},  // a NUL is a character
  };
  for (const auto& c : cases) EXPECT_EQ(U16FromUtf8(c.utf8), c.utf16) << c.utf8;
}

TEST(Utf16, BecomesUtf8WithAReplacementForUnpairedSurrogates) {
  EXPECT_EQ(Utf8FromUtf16(u"Grain \u00E9t\u00E9 \u4E2D \U0001F600"),
            "Grain \xC3\xA9t\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80");
  const char16_t reversed[] = {u'a', 0xDC00, 0xD800, u'b', 0};
  EXPECT_EQ(Utf8FromUtf16(reversed),
            "a\xEF\xBF\xBD\xEF\xBF\xBD"
            "b");
  const char16_t highAtTheEnd[] = {u'a', 0xD83D, 0};
  EXPECT_EQ(Utf8FromUtf16(highAtTheEnd), "a\xEF\xBF\xBD");
}

TEST(DecimalUtf16, WritesEveryValue) {
  EXPECT_EQ(DecimalUtf16(0), u"0");
  EXPECT_EQ(DecimalUtf16(-42), u"-42");
  EXPECT_EQ(DecimalUtf16(-9223372036854775807LL - 1), u"-9223372036854775808");
}

}  // namespace
