// The up-to-date check of `vantorel-cli --update`: which files are a
// project's inputs, and when its output was made from them as they are now.
#include <gtest/gtest.h>

#include "batch/up_to_date.h"
#include "tests/support/fake_folders.h"

namespace {

// Times in one unit: created, last written, changed (0: not told).
FileTimes Input(std::uint64_t created, std::uint64_t written, std::uint64_t changed = 0) {
  return {.created = created, .written = written, .changed = changed, .size = 10};
}
FileTimes Output(std::uint64_t written, std::uint64_t size = 100) {
  return {.created = written, .written = written, .changed = written, .size = size};
}

TEST(IsProjectInput, TheProjectsNameWithAnotherExtensionButNotTheProgramsOwnFiles) {
  const NameRules names;
  const struct {
    std::u16string name;
    bool input;
  } cases[] = {
      {u"map1.bin", true},         // its points file
      {u"MAP1.Bin", true},         // letters in either case
      {u"map1.cpr.bak", false},    // only the last extension differs from the project's
      {u"map1.x.y", false},        //
      {u"map1.5.cpr", false},      // another project's, and its files
      {u"map1.5.bin", false},      //
      {u"map1.5.ctf", false},      //
      {u"map1.5.ctf.png", false},  //
      {u"map1.5.ctf.1a2b3c4d.tmp", false},
      {u"map1.cpr", false},               // the project itself
      {u"map1.ctf", false},               // its output
      {u"map1.CTF", false},               //
      {u"map1.ctf.1a2b3c4d.tmp", false},  // the output's temporary
      {u"map1.ctf.png", false},           // a picture of the output
      {u"map1.ctf.png.1a2b3c4d.tmp", false},
      {u"map1.ctfx", true},   // only the output's own name and what follows its "."
      {u"map10.bin", false},  // another project's
      {u"map1", false},
      {u"map1.", false},
      {u"xmap1.bin", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsProjectInput(c.name, u"map1.cpr", names), c.input) << std::string(c.name.begin(), c.name.end());
  }
  // A project without an extension: its output is its name and ".ctf".
  EXPECT_TRUE(IsProjectInput(u"scan.bin", u"scan", names));
  EXPECT_FALSE(IsProjectInput(u"scan.ctf", u"scan", names));
  // A name with several dots: the last extension is the project's.
  EXPECT_TRUE(IsProjectInput(u"a.b.bin", u"a.b.cpr", names));
  EXPECT_FALSE(IsProjectInput(u"a.bin", u"a.b.cpr", names));
  EXPECT_FALSE(IsProjectInput(u"a.b.c.bin", u"a.b.cpr", names));
}

TEST(IsUpToDate, TheOutputMustBeMadeAfterEveryChangeOfWhatItWasMadeFrom) {
  const std::optional<FileTimes> none;
  using Companions = std::vector<FileTimes>;
  const struct {
    const char* what;
    ProjectFiles files;
    bool upToDate;
  } cases[] = {
      {"output newer", {Input(100, 100), {}, Output(200)}, true},
      {"output older", {Input(200, 200), {}, Output(100)}, false},
      // The conversion stamps its output with the time just before it opened
      // the project: a project saved while it converted is newer.
      {"project written during the conversion", {Input(100, 250), {}, Output(200)}, false},
      {"written in the same tick", {Input(100, 100), {}, Output(100)}, false},
      // Explorer and robocopy keep the last write; the copy is created anew.
      {"project copied in with an old time", {Input(300, 50), {}, Output(200)}, false},
      // Copied over the old project: its creation stays, its last write is
      // the older source's, only the change time tells.
      {"project copied over with old times", {Input(50, 60, 300), {}, Output(200)}, false},
      {"project changed before the output", {Input(50, 60, 150), {}, Output(200)}, true},
      {"no change time told (FAT, some shares)", {Input(50, 60, 0), {}, Output(200)}, true},
      {"companion copied in with an old time", {Input(100, 100), Companions{Input(300, 50)}, Output(200)}, false},
      {"companion copied over", {Input(100, 100), Companions{Input(50, 60, 250)}, Output(200)}, false},
      {"companions older", {Input(100, 100), Companions{Input(90, 90), Input(80, 80)}, Output(300)}, true},
      {"one companion newer", {Input(100, 100), Companions{Input(90, 90), Input(80, 400)}, Output(300)}, false},
      {"output missing (or a folder)", {Input(100, 100), {}, none}, false},
      {"output empty", {Input(100, 100), {}, Output(200, 0)}, false},
      {"project missing", {none, {}, Output(200)}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsUpToDate(c.files), c.upToDate) << c.what;
}

FolderEntry FileAt(std::u16string name, FileTimes times) {
  FolderEntry entry = File(std::move(name));
  entry.times = times;
  return entry;
}

// The check over a folder's listing, as --update makes it for each project
// of a batch: the project's inputs are found by name, the program's own
// files beside it are none of them, and a folder that cannot be listed
// makes its projects due.
TEST(UpToDateCheck, FindsEachProjectsFilesInItsFoldersListing) {
  FakeFolders folders;
  folders
      .Folder(
          u"D:\\lab",
          {
              FileAt(u"a.cpr", Input(100, 100)), FileAt(u"a.ctf", Output(200)),
              FileAt(u"a.ctf.1a2b3c4d.tmp", Input(900, 900)),  // another converter at work
              FileAt(u"a.ctf.png", Input(900, 900)),           //
              FileAt(u"b.cpr", Input(100, 100)), FileAt(u"b.ctf", Output(200)),
              FileAt(u"b.bin", Input(100, 300)),  // its points file, edited since
              FileAt(u"c.cpr", Input(100, 100)), Sub(u"c.ctf"), FileAt(u"d.cpr", Input(100, 100)),  // never converted
              FileAt(u"e.CPR", Input(100, 100)), FileAt(u"E.ctf", Output(200)),
              Sub(u"e.data"),  // a folder is no input
          })
      .Unreadable(u"D:\\gone", u"The network name cannot be found (code 64)");
  UpToDateCheck check(folders);
  const struct {
    std::u16string project, output;
    bool upToDate;
  } cases[] = {
      {u"D:\\lab\\a.cpr", u"D:\\lab\\a.ctf", true},  {u"D:\\lab\\b.cpr", u"D:\\lab\\b.ctf", false},
      {u"D:\\lab\\c.cpr", u"D:\\lab\\c.ctf", false}, {u"D:\\lab\\d.cpr", u"D:\\lab\\d.ctf", false},
      {u"D:\\lab\\e.cpr", u"D:\\lab\\e.ctf", true},  {u"D:\\gone\\f.cpr", u"D:\\gone\\f.ctf", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(check.IsUpToDate(c.project, c.output), c.upToDate) << std::string(c.project.begin(), c.project.end());
  }
}

// A summary page written after a run, named like a project and beside it
// (night.html and night.csv for night.cpr), is none of its inputs: the next
// --update run leaves the project alone.
TEST(UpToDateCheck, TheProgramsOtherFilesAreNoInputs) {
  FakeFolders folders;
  folders.Folder(u"D:\\lab", {
                                 FileAt(u"night.cpr", Input(100, 100)),
                                 FileAt(u"night.ctf", Output(200)),
                                 FileAt(u"NIGHT.HTML", Input(300, 300)),
                                 FileAt(u"night.csv", Input(300, 300)),
                             });
  UpToDateCheck withPage(folders, false, OtherOwnFiles({u"D:\\lab\\night.html", u"D:\\lab\\night.csv"}));
  EXPECT_TRUE(withPage.IsUpToDate(u"D:\\lab\\night.cpr", u"D:\\lab\\night.ctf"));
  UpToDateCheck otherPage(folders, false, OtherOwnFiles({u"D:\\elsewhere\\night.html", u"D:\\lab\\night.csv"}));
  EXPECT_FALSE(otherPage.IsUpToDate(u"D:\\lab\\night.cpr", u"D:\\lab\\night.ctf"))
      << "night.html here is not the page written elsewhere";
}

}  // namespace
