/*
 * Runs a table of project paths through OutputPathFor and compares each result with the expected
 * .ctf path. In these cases, a dot followed by exactly three last characters, none a slash,
 * backslash or colon, is replaced together with them; otherwise the whole text stays and .ctf is
 * added.
 */
#include "output/output_path.h"

#include <gtest/gtest.h>

#include "tests/support/utf8_text.h"

TEST(OutputPath, ReplacesAThreeCharacterExtensionOtherwiseAppends) {
  const struct {
    std::u16string project, output;
  } cases[] = {
      {u"C:\\data\\map1.cpr", u"C:\\data\\map1.ctf"},
      {u"C:\\data\\MAP1.CPR", u"C:\\data\\MAP1.ctf"},
      {u"C:\\data\\map1.xyz", u"C:\\data\\map1.ctf"},
      {u"C:\\data\\map1.ctf", u"C:\\data\\map1.ctf"},  // the run refuses this one
      {u"C:\\maps\\scan", u"C:\\maps\\scan.ctf"},      // no extension: stays in its folder
      {u"C:\\maps\\scan.cp", u"C:\\maps\\scan.cp.ctf"},
      {u"C:\\maps\\scan.cprx", u"C:\\maps\\scan.cprx.ctf"},
      {u"C:\\a.b\\map", u"C:\\a.b\\map.ctf"},
      {u"C:\\ab.\\cd", u"C:\\ab.\\cd.ctf"},        // '\\' among the three
      {u"\\\\srv\\x.d/e", u"\\\\srv\\x.d/e.ctf"},  // '/' among the three
      {u"C:.a:b", u"C:.a:b.ctf"},                  // ':' among the three
      {u"m.cpr", u"m.ctf"},
      {u".cpr", u".ctf"},
      {u"ab", u"ab.ctf"},
      {u"", u".ctf"},
  };
  for (const auto& c : cases) {
    // Names the failing project path, as the cases share one expectation.
    EXPECT_EQ(OutputPathFor(c.project), c.output) << Utf8(c.project);
  }
}
