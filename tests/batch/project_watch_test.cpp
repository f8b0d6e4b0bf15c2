// The watch's rules over a file system and a clock held in memory: a project
// is handed out once it is due, quiet for the settle time and free; a
// failure waits for a change; the program's own files start nothing; a
// watched folder that goes away is said once, looked for again less and
// less often, and listed whole when it is back; rescans find what no
// notification told.
#include "batch/project_watch.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "batch/watch_loop.h"
#include "text/path_parts.h"
#include "text/utf8.h"

namespace {

constexpr std::uint64_t kSettle = 1'000;
constexpr std::uint64_t kRescan = 60'000;

// Files and folders by full path, each file with its size and times; the
// clock is the test's, in milliseconds, and every write stamps the file.
class FakeDisk final : public FolderLister, public InputProbe {
 public:
  std::uint64_t now = 0;
  std::set<std::u16string> heldForWriting;
  std::map<std::u16string, std::u16string> unreadable;  // folder -> problem
  std::set<std::u16string> gone;                        // folders that cannot be reached at all
  int listings = 0;

  void Folder(const std::u16string& path) { folders_.insert(path); }
  void Write(const std::u16string& path, std::uint64_t size) {
    FileTimes& times = files_[path];
    if (times.created == 0) times.created = Stamp();
    times.written = times.changed = Stamp();
    times.size = size;
  }
  bool Has(const std::u16string& path) const { return files_.contains(path); }
  const FileTimes& TimesOf(const std::u16string& path) const { return files_.at(path); }

  FolderListing List(std::u16string_view folder) override {
    ++listings;
    const std::u16string path(folder);
    if (gone.contains(path)) return {{}, u"The network name cannot be found (code 64)"};
    if (const auto problem = unreadable.find(path); problem != unreadable.end()) return {{}, problem->second};
    if (!folders_.contains(path)) return {{}, u"The system cannot find the path specified (code 3)"};
    FolderListing listing;
    for (const std::u16string& sub : folders_) {
      if (FolderOf(sub) == folder && sub != path)
        listing.entries.push_back({.name = std::u16string(FileNameOf(sub)), .isFolder = true});
    }
    for (const auto& [file, times] : files_) {
      if (FolderOf(file) == folder)
        listing.entries.push_back({.name = std::u16string(FileNameOf(file)), .times = times});
    }
    return listing;
  }
  bool IsFolder(std::u16string_view path) override {
    return folders_.contains(std::u16string(path)) && !gone.contains(std::u16string(path));
  }
  std::optional<FolderIdentity> Identity(std::u16string_view) override { return std::nullopt; }
  bool WrittenElsewhere(std::u16string_view path) override { return heldForWriting.contains(std::u16string(path)); }

 private:
  // File times in the file system's unit (100 ns), from the test's clock.
  std::uint64_t Stamp() const { return (now + 1) * 10'000; }

  std::set<std::u16string> folders_;
  std::map<std::u16string, FileTimes> files_;
};

class RecordingReport final : public WatchReport {
 public:
  std::vector<std::string> lines;
  void FolderLost(std::u16string_view folder, std::u16string_view) override { Say("lost", folder); }
  void FolderBack(std::u16string_view folder) override { Say("back", folder); }
  void SubfolderUnreadable(std::u16string_view folder, std::u16string_view) override { Say("unreadable", folder); }
  void Started(const std::vector<std::u16string>&, const WatchSettings&) override {}
  void NoNotifications(std::u16string_view folder) override { Say("no notifications", folder); }
  void Converted(std::u16string_view, const ConvertedOutputs& outputs) override { Say("wrote", outputs.text); }
  void Failed(const ProjectFailure& failure) override { Say("failed", failure.project); }
  void Crashed(const ProjectFailure& failure) override { Say("crashed", failure.project); }
  void Unfinished(std::u16string_view project, std::int32_t) override { Say("unfinished", project); }

 private:
  void Say(const std::string& what, std::u16string_view path) { lines.push_back(what + " " + Utf8FromUtf16(path)); }
};

class ProjectWatchTest : public ::testing::Test {
 protected:
  ProjectWatchTest() {
    disk.Folder(u"D:\\lab");
    disk.Folder(u"D:\\lab\\week");
  }

  std::vector<std::u16string> ReadyAt(std::uint64_t time) {
    disk.now = time;
    return watch.Ready(time);
  }
  // What a conversion leaves: the output, made after every input.
  void Convert(const std::u16string& project, ProjectWatch::Outcome outcome = ProjectWatch::Outcome::kConverted) {
    if (outcome == ProjectWatch::Outcome::kConverted) disk.Write(project.substr(0, project.size() - 4) + u".ctf", 100);
    watch.Done(project, outcome);
  }

  FakeDisk disk;
  RecordingReport report;
  ProjectWatch watch{{u"D:\\lab"}, disk, disk, report, {kSettle, kRescan, kRescan}, [] { return 0.0; }};
  const std::u16string map1 = u"D:\\lab\\week\\map1.cpr", points1 = u"D:\\lab\\week\\map1.bin";
  using Paths = std::vector<std::u16string>;
};

TEST_F(ProjectWatchTest, AProjectWrittenInPiecesIsHandedOutOnceAfterItsLastPieceHasSettled) {
  disk.Write(map1, 10), disk.Write(points1, 52);
  EXPECT_EQ(ReadyAt(0), Paths{}) << "not settled yet";
  EXPECT_EQ(watch.NextDue(), kSettle);
  // More points, each piece sooner than the settle time after the last.
  for (const std::uint64_t time : {600u, 1200u, 1800u}) {
    disk.now = time;
    disk.Write(points1, 52 * time);
    watch.Changed(u"D:\\lab\\week");
    EXPECT_EQ(ReadyAt(time), Paths{}) << time;
  }
  EXPECT_EQ(ReadyAt(2700), Paths{}) << "the last piece is 900 ms old";
  EXPECT_EQ(ReadyAt(2800), Paths{map1});
  EXPECT_EQ(ReadyAt(2900), Paths{}) << "handed out once";
  Convert(map1);
  EXPECT_EQ(ReadyAt(3000), Paths{}) << "its output is newer than its inputs";
  EXPECT_EQ(ReadyAt(3000 + kRescan), Paths{}) << "nor does a rescan take it again";
}

TEST_F(ProjectWatchTest, WithoutNotificationsTheSettleChecksAndRescansFindTheChanges) {
  EXPECT_EQ(ReadyAt(0), Paths{});
  disk.Write(map1, 10);  // no notification
  EXPECT_EQ(ReadyAt(kRescan - 1), Paths{});
  EXPECT_EQ(ReadyAt(kRescan), Paths{}) << "the rescan finds it; it settles from now";
  EXPECT_EQ(watch.NextDue(), kRescan + kSettle);
  EXPECT_EQ(ReadyAt(kRescan + kSettle), Paths{map1});
}

TEST_F(ProjectWatchTest, AFileAnotherProgramWritesIsWaitedFor) {
  disk.Write(map1, 10), disk.Write(points1, 52);
  disk.heldForWriting.insert(points1);
  EXPECT_EQ(ReadyAt(0), Paths{});
  EXPECT_EQ(ReadyAt(kSettle), Paths{}) << "quiet, but still open for writing";
  disk.heldForWriting.clear();
  EXPECT_EQ(ReadyAt(2 * kSettle), Paths{map1});
}

TEST_F(ProjectWatchTest, AFailedProjectWaitsUntilOneOfItsInputsChanges) {
  disk.Write(map1, 10);
  ReadyAt(0);
  ASSERT_EQ(ReadyAt(kSettle), Paths{map1});
  Convert(map1, ProjectWatch::Outcome::kFailed);
  EXPECT_EQ(ReadyAt(kSettle + 1), Paths{});
  EXPECT_EQ(ReadyAt(kSettle + kRescan), Paths{}) << "a rescan does not take it again";
  disk.now = kSettle + kRescan + 10;
  disk.Write(points1, 52);  // mended: its points file is there now
  watch.Changed(u"D:\\lab\\week");
  EXPECT_EQ(ReadyAt(kSettle + kRescan + 10), Paths{});
  EXPECT_EQ(ReadyAt(2 * kSettle + kRescan + 10), Paths{map1});
}

TEST_F(ProjectWatchTest, ProjectsAlreadyConvertedAreNotHandedOutAfterARestart) {
  disk.Write(map1, 10), disk.Write(points1, 52);
  disk.now = 50;
  disk.Write(u"D:\\lab\\week\\map1.ctf", 100);
  disk.Write(u"D:\\lab\\week\\map2.cpr", 10);  // newer than nothing: due
  EXPECT_EQ(ReadyAt(100), Paths{});
  EXPECT_EQ(ReadyAt(100 + kSettle), Paths{u"D:\\lab\\week\\map2.cpr"});
}

TEST_F(ProjectWatchTest, AWatchedFolderThatGoesAwayIsSaidOnceLookedForLessOftenAndListedWholeWhenBack) {
  disk.Write(map1, 10);
  ReadyAt(0);
  ASSERT_EQ(ReadyAt(kSettle), Paths{map1});
  Convert(map1);
  ReadyAt(kSettle + 1);
  // A share that went away: its folder cannot be listed.
  disk.unreadable[u"D:\\lab"] = u"The network name cannot be found (code 64)";
  watch.ListWhole(u"D:\\lab");
  std::uint64_t time = 2 * kSettle;
  EXPECT_EQ(ReadyAt(time), Paths{});
  EXPECT_EQ(report.lines, (std::vector<std::string>{"lost D:\\lab"}));
  // Looked for again after 1, 2, 4, ... seconds, never more than a minute apart.
  std::vector<std::uint64_t> delays;
  for (int attempt = 0; attempt < 9; ++attempt) {
    const std::uint64_t next = watch.NextDue();
    delays.push_back(next - time);
    time = next;
    ReadyAt(time);
  }
  EXPECT_EQ(delays, (std::vector<std::uint64_t>{1000, 2000, 4000, 8000, 16000, 32000, 60000, 60000, 60000}));
  EXPECT_EQ(report.lines.size(), 1u) << "said once";
  watch.Changed(u"D:\\lab\\week");  // hints of a folder that is gone are ignored
  EXPECT_EQ(watch.NextDue(), time + 60000);

  // Back as it was (nothing to do for map1), with a new project.
  disk.unreadable.clear();
  disk.now = time + 10;
  disk.Write(u"D:\\lab\\week\\map3.cpr", 10);
  time = watch.NextDue();
  EXPECT_EQ(ReadyAt(time), Paths{});
  EXPECT_EQ(report.lines, (std::vector<std::string>{"lost D:\\lab", "back D:\\lab"}));
  EXPECT_EQ(ReadyAt(time + kSettle), Paths{u"D:\\lab\\week\\map3.cpr"});
}

// A watched folder that goes away without a notification (a share
// disconnected) is found out when it is next looked for, within seconds.
TEST_F(ProjectWatchTest, AWatchedFolderIsLookedForEveryFewSeconds) {
  ProjectWatch looked({u"D:\\lab"}, disk, disk, report, {kSettle, kRescan, 5'000}, [] { return 0.0; });
  looked.Ready(0);
  disk.gone.insert(u"D:\\lab");
  EXPECT_EQ(looked.NextDue(), 5'000u);
  looked.Ready(4'999);
  EXPECT_EQ(report.lines, std::vector<std::string>{});
  looked.Ready(5'000);
  EXPECT_EQ(report.lines, (std::vector<std::string>{"lost D:\\lab"}));
}

TEST_F(ProjectWatchTest, SubfoldersComeAndGoAndOneThatCannotBeReadIsSaidOnce) {
  disk.Folder(u"D:\\lab\\locked");
  disk.unreadable[u"D:\\lab\\locked"] = u"Access is denied (code 5)";
  ReadyAt(0);
  EXPECT_EQ(report.lines, (std::vector<std::string>{"unreadable D:\\lab\\locked"}));
  ReadyAt(kRescan);
  EXPECT_EQ(report.lines.size(), 1u) << "said once";

  // A new subfolder, told by a notification of its parent, with a project.
  disk.now = kRescan + 10;
  disk.Folder(u"D:\\lab\\new");
  disk.Write(u"D:\\lab\\new\\a.cpr", 10);
  watch.Changed(u"D:\\lab");
  ReadyAt(kRescan + 10);
  EXPECT_EQ(ReadyAt(kRescan + 10 + kSettle), Paths{u"D:\\lab\\new\\a.cpr"});
}

// The loop with a scripted notification source and converter: the outputs
// it writes are no hints, and a crash is one failure after which the watch
// goes on.
class ScriptedChanges final : public ChangeSource {
 public:
  explicit ScriptedChanges(FakeDisk& disk) : disk_(disk) {}
  std::multimap<std::uint64_t, std::function<void()>> script;  // what happens at a time
  std::vector<FolderChanges::Change> pending;
  std::uint64_t stopAt = UINT64_MAX;
  int hintsTaken = 0;

  bool Watch(std::u16string_view) override { return true; }
  FolderChanges Wait(std::uint64_t milliseconds) override {
    const std::uint64_t until = disk_.now + milliseconds;
    FolderChanges changes;
    if (!script.empty() && script.begin()->first <= until) {
      disk_.now = script.begin()->first;
      script.begin()->second();
      script.erase(script.begin());
    } else {
      disk_.now = until;
    }
    hintsTaken += static_cast<int>(pending.size());
    changes.changes = std::exchange(pending, {});
    return changes;
  }

 private:
  FakeDisk& disk_;
};

class FakeConverter final : public WatchConverter {
 public:
  FakeConverter(FakeDisk& disk, ScriptedChanges& changes) : disk_(disk), changes_(changes) {}
  std::vector<std::u16string> crashesOn;
  std::vector<std::u16string> handedOut;

  void Convert(const std::vector<std::u16string>& projects,
               const std::function<void(const WatchOutcome&)>& told) override {
    bool crashed = false;
    for (const std::u16string& project : projects) {
      handedOut.push_back(project);
      WatchOutcome outcome{.kind = WatchOutcome::Kind::kNotConverted, .project = project};
      if (!crashed && std::find(crashesOn.begin(), crashesOn.end(), project) != crashesOn.end()) {
        crashed = true;
        outcome.kind = WatchOutcome::Kind::kCrashed;
        outcome.failure.project = project;
      } else if (!crashed) {
        // The output and its temporary are written, with notifications.
        const std::u16string output = project.substr(0, project.size() - 4) + u".ctf";
        disk_.Write(output, 100);
        changes_.pending.push_back({std::u16string(FolderOf(output)), u"map.ctf.0123abcd.tmp"});
        changes_.pending.push_back({std::u16string(FolderOf(output)), std::u16string(FileNameOf(output))});
        outcome.kind = WatchOutcome::Kind::kConverted;
        outcome.outputs.text = output;
      }
      told(outcome);
    }
  }

 private:
  FakeDisk& disk_;
  ScriptedChanges& changes_;
};

TEST_F(ProjectWatchTest, TheLoopConvertsEachProjectOnceIgnoresItsOwnFilesAndGoesOnAfterACrash) {
  ScriptedChanges changes(disk);
  FakeConverter converter(disk, changes);
  const std::u16string a = u"D:\\lab\\week\\a.cpr", b = u"D:\\lab\\week\\b.cpr", c = u"D:\\lab\\week\\c.cpr";
  converter.crashesOn = {b};
  changes.script.emplace(100, [&] {
    disk.Write(a, 10), disk.Write(b, 10), disk.Write(c, 10);
    changes.pending.push_back({u"D:\\lab\\week", u"a.cpr"});
  });
  changes.script.emplace(5'000, [&] {
    disk.Write(b, 20);  // mended
    converter.crashesOn.clear();
    changes.pending.push_back({u"D:\\lab\\week", u"b.cpr"});
  });
  const WatchSettings settings{kSettle, kRescan, kRescan};
  const WatchCounts counts = RunWatch(
      {u"D:\\lab"}, watch, settings, changes, converter, report, [&] { return disk.now; },
      [&] { return disk.now >= 20'000; });
  EXPECT_EQ(converter.handedOut, (std::vector<std::u16string>{a, b, c, c, b}))
      << "c is handed out again after the crash, b once mended";
  EXPECT_EQ(counts.converted, 3);
  EXPECT_EQ(counts.failed, 1);
  EXPECT_EQ(report.lines, (std::vector<std::string>{"wrote D:\\lab\\week\\a.ctf", "crashed D:\\lab\\week\\b.cpr",
                                                    "wrote D:\\lab\\week\\c.ctf", "wrote D:\\lab\\week\\b.ctf"}));
}

TEST(IsOwnFileName, OutputsTheirTemporariesAndWhatIsNamedAfterThem) {
  for (const char16_t* own : {u"map1.ctf", u"MAP1.CTF", u"map1.ctf.1a2b3c4d.tmp", u"map1.ctf.png"}) {
    EXPECT_TRUE(IsOwnFileName(own)) << Utf8FromUtf16(own);
  }
  for (const char16_t* other : {u"map1.cpr", u"map1.bin", u"map1.ctfx", u"notes.txt", u"ctf"}) {
    EXPECT_FALSE(IsOwnFileName(other)) << Utf8FromUtf16(other);
  }
}

}  // namespace
