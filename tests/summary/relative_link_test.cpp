// The links from a summary page to its files: relative on one drive or
// share, absolute file:// URLs to another, every name percent-encoded as
// UTF-8.
#include "summary/relative_link.h"

#include <gtest/gtest.h>

namespace {

TEST(RelativeLink, FromThePagesFolder) {
  const struct {
    const char16_t* page;
    const char16_t* target;
    const char* link;
  } cases[] = {
      {u"C:\\maps", u"C:\\maps\\a b.ctf", "a%20b.ctf"},
      {u"C:\\maps", u"C:\\maps\\night #1\\x&y.ctf", "night%20%231/x%26y.ctf"},
      {u"C:\\maps\\sub", u"C:\\maps\\100%.ctf", "../100%25.ctf"},
      {u"C:\\maps", u"C:\\maps\\it's (2).ctf", "it%27s%20%282%29.ctf"},
      {u"C:\\maps", u"C:\\maps\\\u65e5\u672c\\a.ctf", "%E6%97%A5%E6%9C%AC/a.ctf"},
      {u"C:\\maps", u"C:\\maps\\a:b;c?d=e+f.ctf", "a%3Ab%3Bc%3Fd%3De%2Bf.ctf"},
      {u"C:\\maps\\a\\b", u"C:\\maps\\c\\d.ctf", "../../c/d.ctf"},
      {u"C:\\", u"C:\\x.ctf", "x.ctf"},
      {u"C:\\maps\\", u"C:/maps/x.ctf", "x.ctf"},
      {u"C:\\maps\\.\\sub\\..", u"C:\\maps\\x.ctf", "x.ctf"},
      // The folders' case, as the system compares names.
      {u"C:\\Maps\\Night", u"c:\\MAPS\\night\\x.ctf", "x.ctf"},
      // Beyond the Latin case rule: up and down again, which finds the same folder.
      {u"C:\\\u00c4rger", u"C:\\\u00e4rger\\x.ctf", "../%C3%A4rger/x.ctf"},
      // The long-path form on either side.
      {u"\\\\?\\C:\\maps", u"C:\\maps\\x.ctf", "x.ctf"},
      {u"C:\\maps", u"\\\\?\\C:\\maps\\x.ctf", "x.ctf"},
      // Shares.
      {u"\\\\server\\share\\maps", u"\\\\Server\\Share\\maps\\x y.ctf", "x%20y.ctf"},
      {u"\\\\server\\share\\maps", u"\\\\server\\share\\other\\x.ctf", "../other/x.ctf"},
      // Another drive or share: absolute.
      {u"C:\\maps", u"D:\\data\\x y.ctf", "file:///D:/data/x%20y.ctf"},
      {u"C:\\maps", u"\\\\server\\share\\x y.ctf", "file://server/share/x%20y.ctf"},
      {u"C:\\maps", u"\\\\?\\UNC\\server\\share\\x.ctf", "file://server/share/x.ctf"},
      {u"\\\\server\\share", u"\\\\server\\other\\x.ctf", "file://server/other/x.ctf"},
      {u"\\\\server\\share", u"C:\\x #1.ctf", "file:///C:/x%20%231.ctf"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RelativeLink(c.page, c.target), c.link) << c.link;
  }
}

TEST(RelativeLink, ShownPathsLeaveOutTheLongPathForm) {
  EXPECT_EQ(ShownPath(u"\\\\?\\C:\\maps"), u"C:\\maps");
  EXPECT_EQ(ShownPath(u"\\\\?\\UNC\\server\\share\\x"), u"\\\\server\\share\\x");
  EXPECT_EQ(ShownPath(u"\\\\server\\share\\x"), u"\\\\server\\share\\x");
  EXPECT_EQ(ShownPath(u"C:\\maps"), u"C:\\maps");
}

}  // namespace
