// The temporary name an output is written under: its shape, and telling a
// temporary of an output from other names in the same folder.
#include "output/temporary_output_name.h"

#include <gtest/gtest.h>

#include "tests/support/utf8_text.h"
#include "text/path_parts.h"

namespace {

TEST(TemporaryOutputName, BesideTheOutputEndingInNeitherCtfNorCpr) {
  EXPECT_EQ(TemporaryOutputPath(u"C:\\maps\\b.ctf", 0x1a2b3c4d), u"C:\\maps\\b.ctf.1a2b3c4d.tmp");
  EXPECT_EQ(TemporaryOutputPath(u"b.ctf", 0), u"b.ctf.00000000.tmp");
  EXPECT_EQ(TemporaryOutputPath(u"\\\\lab\\share\\x.ctf", 0xffffffff), u"\\\\lab\\share\\x.ctf.ffffffff.tmp");
}

// A temporary's name fits in one folder entry (255 characters) wherever its
// output's does: a long output name gives only its first 242 characters,
// never half of a character beyond the Basic Multilingual Plane.
TEST(TemporaryOutputName, FitsInOneFolderEntryWhereverTheOutputFits) {
  const std::u16string fits(242, u'a'), longer(250, u'b');
  EXPECT_EQ(TemporaryNameStem(fits), fits);
  EXPECT_EQ(TemporaryNameStem(longer), longer.substr(0, 242));
  EXPECT_EQ(TemporaryOutputPath(u"C:\\m\\" + longer, 0x1a2b3c4d),
            u"C:\\m\\" + longer.substr(0, 242) + u".1a2b3c4d.tmp");
  EXPECT_EQ(TemporaryOutputPath(u"C:\\m\\" + fits, 0).size(), 5 + kFolderEntryNameLimit);
  // A pair of surrogates across the cut goes whole.
  const std::u16string pair = std::u16string(241, u'c') + u"\U0001F600" + std::u16string(10, u'd');
  EXPECT_EQ(TemporaryNameStem(pair), pair.substr(0, 241));
  // The stem a long output's temporary gives back is the output's stem.
  const std::u16string temporary(FileNameOf(TemporaryOutputPath(u"C:\\m\\" + longer, 7)));
  EXPECT_EQ(OutputNameOfTemporary(temporary), TemporaryNameStem(longer));
}

TEST(TemporaryOutputName, OnlyTemporaryShapedNamesGiveTheirOutput) {
  const struct {
    std::u16string name;
    std::optional<std::u16string> output;
  } cases[] = {
      {u"b.ctf.1a2b3c4d.tmp", u"b.ctf"},
      {u"map 1.ctf.0000ABCD.TMP", u"map 1.ctf"},  // another converter's case
      {u"a.b.ctf.12345678.tmp", u"a.b.ctf"},
      {u".12345678.tmp", std::nullopt},        // no output name
      {u"b.ctf.1234567.tmp", std::nullopt},    // seven digits
      {u"b.ctf.123456789.tmp", std::nullopt},  // nine digits
      {u"b.ctf.1234567g.tmp", std::nullopt},   // not hexadecimal
      {u"b.ctf-12345678.tmp", std::nullopt},   // no dot before the tag
      {u"b.ctf.12345678.temp", std::nullopt},  // another suffix
      {u"b.ctf", std::nullopt},
      {u"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8(c.name));
    const std::optional<std::u16string_view> output = OutputNameOfTemporary(c.name);
    EXPECT_EQ(output ? std::optional<std::u16string>(*output) : std::nullopt, c.output);
  }
}

}  // namespace
