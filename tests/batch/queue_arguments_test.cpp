// Folders and wildcards made into projects: the order of a folder's walk,
// links that are not followed, folders without projects, and the wildcards
// of the console converter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/queue_arguments.h"
#include "tests/batch/fake_folders.h"

namespace {

using Paths = std::vector<std::u16string>;

// A lab's folder: names with digits and mixed case, files of other kinds,
// nested series, an empty series, a junction that leads back up, and a link
// back up that does not show as one (only the folder's identity tells).
FakeFolders LabFolders() {
  FakeFolders folders;
  folders
      .Folder(u"D:\\lab", {Sub(u"series10"), File(u"map10.cpr"), File(u"notes.txt"), Sub(u"Series2"), File(u"Map2.CPR"),
                           Link(u"loop"), File(u"map1.cpr"), Sub(u"empty"), File(u"map1.ctf"), File(u"map1.bin")})
      .Folder(u"D:\\lab\\series10", {File(u"b.cpr"), File(u"a.cpr")})
      .Folder(u"D:\\lab\\Series2", {Sub(u"deeper"), File(u"x.cpr")})
      .Folder(u"D:\\lab\\Series2\\deeper", {File(u"y.cpr"), Sub(u"hidden loop")})
      .Folder(u"D:\\lab\\Series2\\deeper\\hidden loop", {Sub(u"Series2"), File(u"map1.cpr")})
      .SameAs(u"D:\\lab\\Series2\\deeper\\hidden loop", u"D:\\lab")
      .Folder(u"D:\\lab\\empty", {})
      .Folder(u"D:\\lab\\loop", {Link(u"loop"), File(u"never.cpr")});
  return folders;
}

TEST(ExpandQueueArguments, AFolderStandsForItsProjectsInExplorersOrder) {
  FakeFolders folders = LabFolders();
  const struct {
    std::u16string argument;
    Paths projects;
    Paths withoutProjects;
  } cases[] = {
      {u"D:\\lab",
       {u"D:\\lab\\map1.cpr", u"D:\\lab\\Map2.CPR", u"D:\\lab\\map10.cpr", u"D:\\lab\\Series2\\x.cpr",
        u"D:\\lab\\Series2\\deeper\\y.cpr", u"D:\\lab\\series10\\a.cpr", u"D:\\lab\\series10\\b.cpr"},
       {}},
      {u"D:\\lab\\series10\\", {u"D:\\lab\\series10\\a.cpr", u"D:\\lab\\series10\\b.cpr"}, {}},
      {u"D:\\lab\\empty", {}, {u"D:\\lab\\empty"}},
      // Named directly, a link is the user's choice; its own link inside is still not followed.
      {u"D:\\lab\\loop", {u"D:\\lab\\loop\\never.cpr"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.argument.begin(), c.argument.end()));
    const QueueArguments result = ExpandQueueArguments({c.argument}, folders, Wildcards::Expanded);
    EXPECT_EQ(result.problem, u"");
    EXPECT_EQ(result.projects, c.projects);
    EXPECT_EQ(result.foldersWithoutProjects, c.withoutProjects);
  }
}

TEST(ExpandQueueArguments, FilesStayAsGivenAndEverythingKeepsTheArgumentsOrder) {
  FakeFolders folders = LabFolders();
  const QueueArguments result =
      ExpandQueueArguments({u"C:\\one\\readme.txt", u"D:\\lab\\series10", u"missing.cpr", u"D:\\lab\\series10"},
                           folders, Wildcards::Literal);
  EXPECT_EQ(result.projects, (Paths{u"C:\\one\\readme.txt", u"D:\\lab\\series10\\a.cpr", u"D:\\lab\\series10\\b.cpr",
                                    u"missing.cpr", u"D:\\lab\\series10\\a.cpr", u"D:\\lab\\series10\\b.cpr"}));
}

TEST(ExpandQueueArguments, WildcardsInTheLastPart) {
  FakeFolders folders = LabFolders();
  folders.Folder(u"", {File(u"here10.cpr"), File(u"here9.cpr")});
  const struct {
    std::u16string argument;
    Paths projects;
    std::u16string problem;
  } cases[] = {
      {u"D:\\lab\\map*.cpr", {u"D:\\lab\\map1.cpr", u"D:\\lab\\Map2.CPR", u"D:\\lab\\map10.cpr"}, u""},
      // Only projects among the files: map1.ctf (and map1.bin) would be
      // converted to map1.ctf, the output of map1.cpr.
      {u"D:\\lab\\map?.c*", {u"D:\\lab\\map1.cpr", u"D:\\lab\\Map2.CPR"}, u""},
      {u"D:\\lab\\map1*", {u"D:\\lab\\map1.cpr", u"D:\\lab\\map10.cpr"}, u""},
      // Matched projects by name, then matched folders walked; a link is not followed.
      {u"D:\\lab\\*1*",
       {u"D:\\lab\\map1.cpr", u"D:\\lab\\map10.cpr", u"D:\\lab\\series10\\a.cpr", u"D:\\lab\\series10\\b.cpr"},
       u""},
      {u"*.cpr", {u"here9.cpr", u"here10.cpr"}, u""},
      {u"D:\\lab\\*.xyz", {}, u"no project (.cpr) or folder matches D:\\lab\\*.xyz"},
      {u"D:\\lab\\notes*", {}, u"no project (.cpr) or folder matches D:\\lab\\notes*"},
      {u"D:\\nowhere\\*.cpr", {}, u"no project (.cpr) or folder matches D:\\nowhere\\*.cpr"},
      {u"D:\\lab\\ser*\\x.cpr",
       {},
       u"a wildcard is expanded only in the last part of a path, not in a folder name: D:\\lab\\ser*\\x.cpr"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.argument.begin(), c.argument.end()));
    const QueueArguments result =
        ExpandQueueArguments({u"D:\\lab\\series10", c.argument}, folders, Wildcards::Expanded);
    EXPECT_EQ(result.problem, c.problem);
    Paths expected;
    if (c.problem.empty()) {
      expected = {u"D:\\lab\\series10\\a.cpr", u"D:\\lab\\series10\\b.cpr"};
      expected.insert(expected.end(), c.projects.begin(), c.projects.end());
    }
    EXPECT_EQ(result.projects, expected) << "nothing is queued after a usage error";
  }
}

TEST(WildcardMatches, StarsQuestionMarksAndCase) {
  const struct {
    std::u16string pattern, name;
    bool matches;
  } cases[] = {
      {u"*.cpr", u"a.cpr", true},
      {u"*.cpr", u"A.CPR", true},
      {u"*.cpr", u"a.cprx", false},
      {u"*.cpr", u".cpr", true},
      {u"m?p*.cpr", u"map10.cpr", true},
      {u"m?p*.cpr", u"mp.cpr", false},
      {u"*", u"", true},
      {u"a*b*c", u"aXbYbZc", true},
      {u"a*b*c", u"aXbYbZ", false},
      {u"**?", u"x", true},
      {u"?", u"", false},
      {u"map", u"map1", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WildcardMatches(c.pattern, c.name), c.matches)
        << std::string(c.pattern.begin(), c.pattern.end()) << " / " << std::string(c.name.begin(), c.name.end());
  }
}

}  // namespace
