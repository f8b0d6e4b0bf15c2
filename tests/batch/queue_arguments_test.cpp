// Folders and wildcards made into projects: the order of a folder's walk,
// links that are not followed, hidden entries left out, folders that cannot
// be read, folders told apart by their identity, folders without projects,
// and the wildcards of the console converter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "batch/queue_arguments.h"
#include "tests/support/fake_folders.h"
#include "tests/support/utf8_text.h"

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
    SCOPED_TRACE(Utf8(c.argument));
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
  // The current folder, and the current folder of drive E:.
  folders.Folder(u".", {File(u"here10.cpr"), File(u"here9.cpr")}).Folder(u"E:.", {File(u"e1.cpr")});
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
      {u"here?.cpr", {u"here9.cpr"}, u""},
      {u"E:*.cpr", {u"E:e1.cpr"}, u""},
      {u"zz*.cpr", {}, u"no project (.cpr) or folder matches zz*.cpr"},
      {u"D:\\lab\\*.xyz", {}, u"no project (.cpr) or folder matches D:\\lab\\*.xyz"},
      {u"D:\\lab\\notes*", {}, u"no project (.cpr) or folder matches D:\\lab\\notes*"},
      {u"D:\\nowhere\\*.cpr", {}, u"no project (.cpr) or folder matches D:\\nowhere\\*.cpr"},
      {u"D:\\lab\\ser*\\x.cpr",
       {},
       u"a wildcard is expanded only in the last part of a path, not in a folder name: D:\\lab\\ser*\\x.cpr"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8(c.argument));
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

// The folder a pattern is expanded in: the current one when none is
// written, that drive's current one after a drive alone.
TEST(SplitWildcard, TheFolderAsWrittenAndTheFolderListed) {
  const struct {
    std::u16string argument, folder, listed, pattern;
  } cases[] = {
      {u"c*.cpr", u"", u".", u"c*.cpr"},
      {u"D:c?.cpr", u"D:", u"D:.", u"c?.cpr"},
      {u".\\c*.cpr", u".\\", u".\\", u"c*.cpr"},
      {u"sub\\c*.cpr", u"sub\\", u"sub\\", u"c*.cpr"},
      {u"..\\p\\c*.cpr", u"..\\p\\", u"..\\p\\", u"c*.cpr"},
      {u"D:\\*.cpr", u"D:\\", u"D:\\", u"*.cpr"},
      {u"D:/lab/*", u"D:/lab/", u"D:/lab/", u"*"},
      {u"\\\\server\\share\\m?.cpr", u"\\\\server\\share\\", u"\\\\server\\share\\", u"m?.cpr"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8(c.argument));
    const WildcardParts parts = SplitWildcard(c.argument);
    EXPECT_EQ(parts.folder, c.folder);
    EXPECT_EQ(parts.listed, c.listed);
    EXPECT_EQ(parts.pattern, c.pattern);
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
    EXPECT_EQ(WildcardMatches(c.pattern, c.name, NameRules()), c.matches) << Utf8(c.pattern) << " / " << Utf8(c.name);
  }
}

// Explorer shows neither hidden nor system entries by default, and neither
// a walk nor a wildcard takes them; a path named in full is taken whatever
// its attributes.
TEST(ExpandQueueArguments, HiddenAndSystemEntriesAreLeftOutUnlessNamedInFull) {
  FakeFolders folders;
  folders
      .Folder(u"E:\\", {File(u"x.cpr"), Hidden(File(u"._x.cpr")), Hidden(Sub(u"System Volume Information")),
                        Hidden(Sub(u".trash")), Sub(u"series")})
      .Unreadable(u"E:\\System Volume Information", u"Access is denied (code 5)")
      .Folder(u"E:\\.trash", {File(u"old.cpr")})
      .Folder(u"E:\\series", {Hidden(File(u"._a.cpr")), File(u"a.cpr")});
  const struct {
    std::u16string argument;
    Paths projects;
  } cases[] = {
      {u"E:\\", {u"E:\\x.cpr", u"E:\\series\\a.cpr"}},
      {u"E:\\*", {u"E:\\x.cpr", u"E:\\series\\a.cpr"}},
      {u"E:\\*x.cpr", {u"E:\\x.cpr"}},
      {u"E:\\._x.cpr", {u"E:\\._x.cpr"}},
      {u"E:\\.trash", {u"E:\\.trash\\old.cpr"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8(c.argument));
    const QueueArguments result = ExpandQueueArguments({c.argument}, folders, Wildcards::Expanded);
    EXPECT_EQ(result.problem, u"");
    EXPECT_EQ(result.projects, c.projects);
    EXPECT_TRUE(result.unreadableFolders.empty()) << "a hidden folder is not even listed";
  }
  EXPECT_EQ(ExpandQueueArguments({u"E:\\._*"}, folders, Wildcards::Expanded).problem,
            u"no project (.cpr) or folder matches E:\\._*");
}

std::vector<std::pair<std::u16string, std::u16string>> PathsAndProblems(const std::vector<UnreadableFolder>& folders) {
  std::vector<std::pair<std::u16string, std::u16string>> result;
  for (const UnreadableFolder& folder : folders) result.emplace_back(folder.path, folder.problem);
  return result;
}

// A subfolder that cannot be listed, or whose listing fails before its end,
// is reported and passed over with everything under it; the walk goes on.
// The folder the user named must be readable.
TEST(ExpandQueueArguments, UnreadableSubfoldersAreReportedAndTheWalkGoesOn) {
  FakeFolders folders;
  folders.Folder(u"D:\\lab", {Sub(u"b"), Sub(u"a"), Sub(u"c"), File(u"top.cpr"), Sub(u"cut")})
      .Folder(u"D:\\lab\\a", {File(u"a1.cpr")})
      .Unreadable(u"D:\\lab\\b", u"Access is denied (code 5)")
      .Folder(u"D:\\lab\\c", {File(u"c1.cpr")})
      // Its listing ends on an error: what it gave before is not the folder.
      .FailsMidway(u"D:\\lab\\cut", {File(u"listed.cpr"), Sub(u"inner")},
                   u"The network name is no longer available (code 64)")
      .Folder(u"D:\\lab\\cut\\inner", {File(u"never.cpr")})
      .Unreadable(u"D:\\locked", u"Access is denied (code 5)")
      .FailsMidway(u"D:\\share", {File(u"s.cpr")}, u"The specified network name is no longer available (code 64)");

  const QueueArguments walked = ExpandQueueArguments({u"D:\\lab"}, folders, Wildcards::Expanded);
  EXPECT_EQ(walked.projects, (Paths{u"D:\\lab\\top.cpr", u"D:\\lab\\a\\a1.cpr", u"D:\\lab\\c\\c1.cpr"}));
  using Problems = std::vector<std::pair<std::u16string, std::u16string>>;
  EXPECT_EQ(PathsAndProblems(walked.unreadableFolders),
            (Problems{{u"D:\\lab\\b", u"Access is denied (code 5)"},
                      {u"D:\\lab\\cut", u"The network name is no longer available (code 64)"}}));

  // A folder a wildcard matches was not named in full: it is passed over too.
  const QueueArguments matched = ExpandQueueArguments({u"D:\\lab\\?"}, folders, Wildcards::Expanded);
  EXPECT_EQ(matched.projects, (Paths{u"D:\\lab\\a\\a1.cpr", u"D:\\lab\\c\\c1.cpr"}));
  EXPECT_EQ(PathsAndProblems(matched.unreadableFolders), (Problems{{u"D:\\lab\\b", u"Access is denied (code 5)"}}));

  const struct {
    std::u16string argument;
    std::string error;
  } named[] = {
      {u"D:\\locked", "The folder \"D:\\locked\" cannot be read: Access is denied (code 5)."},
      {u"D:\\share",
       "The folder \"D:\\share\" cannot be read: The specified network name is no longer available "
       "(code 64)."},
      {u"D:\\locked\\*.cpr", "The folder \"D:\\locked\\\" cannot be read: Access is denied (code 5)."},
  };
  for (const auto& c : named) {
    SCOPED_TRACE(Utf8(c.argument));
    try {
      ExpandQueueArguments({u"D:\\lab\\a", c.argument}, folders, Wildcards::Expanded);
      ADD_FAILURE() << "no error";
    } catch (const UnreadableFolderError& e) {
      EXPECT_EQ(std::string(e.what()), c.error);
    }
  }
}

FolderIdentity IdentityOf(std::uint64_t low, std::uint64_t high) {
  FolderIdentity identity;
  identity.volume = 0x1234;
  for (int i = 0; i < 8; ++i) {
    identity.file[i] = static_cast<std::uint8_t>(low >> (8 * i));
    identity.file[8 + i] = static_cast<std::uint8_t>(high >> (8 * i));
  }
  return identity;
}

// Folders are one when their whole 128-bit identity is (the low 64 bits are
// not unique on some file systems); an identity of all zeros tells nothing.
TEST(ExpandQueueArguments, FoldersAreToldApartByTheirWholeIdentity) {
  FakeFolders folders;
  folders.Folder(u"R:\\", {Sub(u"x"), Sub(u"y"), Sub(u"z1"), Sub(u"z2"), Sub(u"x again")})
      .Folder(u"R:\\x", {File(u"x.cpr")})
      .Folder(u"R:\\y", {File(u"y.cpr")})
      .Folder(u"R:\\z1", {File(u"z1.cpr")})
      .Folder(u"R:\\z2", {File(u"z2.cpr")})
      .Folder(u"R:\\x again", {File(u"again.cpr")})
      .WithIdentity(u"R:\\x", IdentityOf(42, 1))
      .WithIdentity(u"R:\\y", IdentityOf(42, 2))
      .WithIdentity(u"R:\\z1", FolderIdentity{})
      .WithIdentity(u"R:\\z2", FolderIdentity{})
      .WithIdentity(u"R:\\x again", IdentityOf(42, 1));
  EXPECT_EQ(ExpandQueueArguments({u"R:\\"}, folders, Wildcards::Expanded).projects,
            (Paths{u"R:\\x\\x.cpr", u"R:\\y\\y.cpr", u"R:\\z1\\z1.cpr", u"R:\\z2\\z2.cpr"}))
      << "\"x again\" is x met a second time";
}

// A chain of folders `depth` deep, each holding the next ("d"), the last a
// project; the stack's extent over its listings is measured.
class DeepFolders final : public FolderLister {
 public:
  explicit DeepFolders(std::size_t depth) : depth_(depth) {}
  FolderListing List(std::u16string_view folder) override {
    const auto frame = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    lowestFrame_ = std::min(lowestFrame_, frame);
    highestFrame_ = std::max(highestFrame_, frame);
    // Each level adds "\\d" to the path of the first folder listed.
    if (!rootLength_) rootLength_ = folder.size();
    if ((folder.size() - *rootLength_) / 2 < depth_) return {{Sub(u"d")}, u""};
    return {{File(u"bottom.cpr")}, u""};
  }
  bool IsFolder(std::u16string_view) override { return true; }
  std::optional<FolderIdentity> Identity(std::u16string_view) override { return std::nullopt; }
  std::size_t StackExtent() const { return highestFrame_ - lowestFrame_; }

 private:
  std::size_t depth_;
  std::optional<std::size_t> rootLength_;
  std::uintptr_t lowestFrame_ = UINTPTR_MAX, highestFrame_ = 0;
};

// Thousands of levels deep (a path may hold 32767 characters): the walk's
// stack does not grow with the depth.
TEST(ProjectsUnder, WalksADeepChainOfFoldersWithoutGrowingTheStack) {
  constexpr std::size_t kDepth = 2000;
  DeepFolders folders(kDepth);
  const FolderWalk walk = ProjectsUnder(u"D:\\top", folders);
  ASSERT_EQ(walk.projects.size(), 1u);
  EXPECT_EQ(walk.projects[0].size(), 6 + 2 * kDepth + 11);
  EXPECT_LT(folders.StackExtent(), 4096u) << "a call per level would use some 100 bytes of stack per level";
}

}  // namespace
