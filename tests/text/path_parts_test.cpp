// The parts of a path as text: the file name by either colon rule, the
// folder, a name joined to a folder, an extension.
#include "text/path_parts.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/utf8_text.h"

namespace {

TEST(FileNameOf, TakesTheLastPart) {
  EXPECT_EQ(FileNameOf(u"C:\\a\\b.cpr"), u"b.cpr");
  EXPECT_EQ(FileNameOf(u"a/b.cpr"), u"b.cpr");
  EXPECT_EQ(FileNameOf(u"C:b.cpr"), u"b.cpr");
  EXPECT_EQ(FileNameOf(u"b.cpr"), u"b.cpr");
}

TEST(FileNameOf, EndsAtADrivesColonOrAtEveryColon) {
  const struct {
    std::u16string path, driveOnly, all;
  } cases[] = {
      {u"C:\\a\\b.cpr", u"b.cpr", u"b.cpr"},
      {u"\\\\?\\C:\\a\\b.cpr", u"b.cpr", u"b.cpr"},
      {u"\\\\srv\\share\\b.cpr", u"b.cpr", u"b.cpr"},
      {u"C:b.cpr", u"b.cpr", u"b.cpr"},
      {u"a\\b.cpr:stream", u"b.cpr:stream", u"stream"},
      {u"ab:c", u"ab:c", u"c"},
      {u"C:\\a\\", u"", u""},
      {u"", u"", u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileNameOf(c.path), c.driveOnly) << Utf8(c.path);
    EXPECT_EQ(FileNameOf(c.path, PathColons::All), c.all) << Utf8(c.path);
  }
}

// A root keeps its separator and a drive its colon: joined to the folder
// again, a name is found where the path said (a project at a drive's root
// names a points file beside it, not in the drive's current folder).
TEST(FolderOf, IsWhereTheNameJoinedAgainIsTheSameFile) {
  const struct {
    std::u16string path, folder;
  } cases[] = {
      {u"C:\\maps\\a.cpr", u"C:\\maps"},
      {u"C:\\a.cpr", u"C:\\"},
      {u"\\a.cpr", u"\\"},
      {u"C:a.cpr", u"C:"},
      {u"a.cpr", u""},
      {u"\\\\srv\\share\\a.cpr", u"\\\\srv\\share"},
      {u"\\\\?\\C:\\a.cpr", u"\\\\?\\C:\\"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FolderOf(c.path), c.folder) << Utf8(c.path);
    EXPECT_EQ(JoinPath(FolderOf(c.path), FileNameOf(c.path)), c.path) << Utf8(c.path);
  }
  EXPECT_EQ(FolderOf(u"maps/a.cpr"), u"maps");
}

TEST(JoinPath, PutsOneSeparatorBetween) {
  const struct {
    std::u16string folder, name, path;
  } cases[] = {
      {u"C:\\maps", u"a.cpr", u"C:\\maps\\a.cpr"},
      {u"C:\\maps\\", u"a.cpr", u"C:\\maps\\a.cpr"},
      {u"maps/", u"a.cpr", u"maps/a.cpr"},
      {u"C:", u"a.cpr", u"C:a.cpr"},
      {u"", u"a.cpr", u"a.cpr"},
  };
  for (const auto& c : cases) EXPECT_EQ(JoinPath(c.folder, c.name), c.path) << Utf8(c.folder);
}

TEST(HasExtension, IgnoresTheCaseOfLatinLettersOnly) {
  EXPECT_TRUE(HasExtension(u"map.cpr", u".cpr"));
  EXPECT_TRUE(HasExtension(u"MAP.CPR", u".cpr"));
  EXPECT_TRUE(HasExtension(u".cpr", u".cpr"));
  EXPECT_FALSE(HasExtension(u"cpr", u".cpr"));
  EXPECT_FALSE(HasExtension(u"map.cpr.bak", u".cpr"));
  EXPECT_FALSE(HasExtension(u"map.\u00C9t", u".\u00E9t"));
}

TEST(IsFullPath, OnlyPathsThatNeedNoCurrentFolderOrDrive) {
  const struct {
    std::u16string path;
    bool full;
  } cases[] = {
      {u"C:\\Acq\\Bin", true}, {u"c:/acq", true},      {u"C:\\", true},   {u"\\\\srv\\share", true},
      {u"\\\\?\\C:\\x", true}, {u"//srv/share", true}, {u"lib", false},   {u"C:lib", false},
      {u"\\lib", false},       {u"..\\lib", false},    {u"C:", false},    {u"\\\\", false},
      {u"\\\\\\x", false},     {u"", false},           {u"1:\\x", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsFullPath(c.path), c.full) << Utf8(c.path);
}

}  // namespace
