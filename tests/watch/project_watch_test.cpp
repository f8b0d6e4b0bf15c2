// The watch's rules over a file system and a clock held in memory: a project
// is handed out once it is due, quiet for the settle time and free; a
// failure waits for a change; the program's own files start nothing; a
// watched folder that goes away is said once, looked for again less and
// less often, and listed whole when it is back; rescans find what no
// notification told.
#include "watch/project_watch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "batch/up_to_date.h"
#include "text/path_parts.h"
#include "text/utf8.h"
#include "watch/watch_loop.h"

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
  std::set<std::u16string> hidden;                      // files listed as hidden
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
        listing.entries.push_back(
            {.name = std::u16string(FileNameOf(file)), .isHidden = hidden.contains(file), .times = times});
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
  void FailedElsewhere(const ProjectFailure& failure, std::uint64_t pause) override {
    Say("failed elsewhere (" + std::to_string(pause) + " ms)", failure.project);
  }
  void ConverterEnded(std::u16string_view text, std::uint64_t pause) override {
    Say("converter ended (" + std::to_string(pause) + " ms)", text);
  }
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
    watch.Done(project, outcome, disk.now);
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

// A project's files are those whose name without its last extension is the
// project's name without its extension: "map1.5.cpr" and its files are
// another project's, and hidden files count as they do for --update.
TEST_F(ProjectWatchTest, AnotherProjectWhoseNameStartsLikeThisOnesIsNotOneOfItsFiles) {
  const std::u16string map15 = u"D:\\lab\\week\\map1.5.cpr";
  disk.Write(map1, 10), disk.Write(points1, 52), disk.Write(map15, 10);
  ReadyAt(0);
  ASSERT_EQ(ReadyAt(kSettle), (Paths{map15, map1}));
  Convert(map15), Convert(map1);
  ReadyAt(kSettle + 1);
  // map1.5 acquired again, its points still written.
  disk.now = 2 * kSettle;
  disk.Write(map15, 20), disk.Write(u"D:\\lab\\week\\map1.5.bin", 52);
  disk.heldForWriting.insert(u"D:\\lab\\week\\map1.5.bin");
  watch.Changed(u"D:\\lab\\week");
  EXPECT_EQ(ReadyAt(2 * kSettle), Paths{});
  EXPECT_EQ(ReadyAt(4 * kSettle), Paths{}) << "map1 is not due, map1.5 still written";
  disk.heldForWriting.clear();
  EXPECT_EQ(ReadyAt(5 * kSettle), Paths{map15});
  Convert(map15);
  EXPECT_EQ(ReadyAt(5 * kSettle + 1), Paths{}) << "map1.5's output makes map1 due no more than its inputs";
  EXPECT_EQ(ReadyAt(6 * kSettle + 1), Paths{});
}

TEST_F(ProjectWatchTest, AHiddenFileOfAProjectIsOneOfItsInputs) {
  disk.hidden.insert(points1);
  disk.Write(map1, 10), disk.Write(points1, 52);
  ReadyAt(0);
  ASSERT_EQ(ReadyAt(kSettle), Paths{map1});
  Convert(map1);
  EXPECT_EQ(ReadyAt(kSettle + 1), Paths{});
  disk.now = 2 * kSettle;
  disk.Write(points1, 104);
  watch.Changed(u"D:\\lab\\week");
  EXPECT_EQ(ReadyAt(2 * kSettle), Paths{});
  EXPECT_EQ(ReadyAt(3 * kSettle), Paths{map1}) << "its hidden points file changed";
  disk.Write(u"D:\\lab\\week\\._map2.cpr", 10);
  disk.hidden.insert(u"D:\\lab\\week\\._map2.cpr");
  EXPECT_EQ(ReadyAt(3 * kSettle + kRescan), Paths{}) << "a hidden project is none";
}

// A share's clock ahead of this machine's: the output's times stay behind
// its inputs', and the project stays due after its conversion. It is not
// handed out again and again: a pause, growing, lies between.
TEST_F(ProjectWatchTest, AProjectStillDueAfterItsConversionWaitsAPause) {
  const std::u16string output = u"D:\\lab\\week\\map1.ctf";
  disk.Write(map1, 10);
  ReadyAt(0);
  ASSERT_EQ(ReadyAt(kSettle), Paths{map1});
  const auto convertBehind = [&] {
    const std::uint64_t now = disk.now;
    disk.now = 0;  // stamped as old as the project
    disk.Write(output, 100);
    disk.now = now;
    watch.Done(map1, ProjectWatch::Outcome::kConverted, now);
  };
  convertBehind();
  const std::uint64_t pause = WatchSettings{}.firstPauseMilliseconds;
  EXPECT_EQ(ReadyAt(kSettle + 1), Paths{});
  EXPECT_EQ(ReadyAt(kSettle + pause - 1), Paths{});
  EXPECT_EQ(ReadyAt(kSettle + pause), Paths{map1});
  convertBehind();
  EXPECT_EQ(ReadyAt(kSettle + 2 * pause), Paths{}) << "the pause doubles";
  EXPECT_EQ(ReadyAt(kSettle + 3 * pause), Paths{map1});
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

  int refusals = 0;  // Watch answers false this many times more
  std::vector<std::uint64_t> watchedAt;
  std::vector<std::u16string> ended;  // told at the next Wait

  bool Watch(std::u16string_view) override {
    watchedAt.push_back(disk_.now);
    if (refusals == 0) return true;
    --refusals;
    return false;
  }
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
    changes.ended = std::exchange(ended, {});
    return changes;
  }

 private:
  FakeDisk& disk_;
};

// A converter over the fake disk: it writes each project's output (and
// picture), with their notifications, unless told otherwise.
class FakeConverter final : public WatchConverter {
 public:
  FakeConverter(FakeDisk& disk, ScriptedChanges& changes) : disk_(disk), changes_(changes) {}
  std::vector<std::u16string> crashesOn;
  std::set<std::u16string> failsOn;      // the core library refuses them
  std::set<std::u16string> outputHeld;   // their .ctf cannot be replaced
  std::set<std::u16string> pictureHeld;  // their picture cannot be written
  bool pictures = false;
  bool coreMissing = false;               // every converter ends before it converts anything
  std::function<void()> during;           // what happens meanwhile (a share dropped)
  std::vector<std::u16string> handedOut;  // and tried: not those after a converter's end
  std::vector<std::uint64_t> handedAt;

  void Convert(const std::vector<std::u16string>& projects,
               const std::function<void(const WatchOutcome&)>& told) override {
    bool ended = false;
    if (during) during();
    for (const std::u16string& project : projects) {
      if (!ended) {
        handedOut.push_back(project);
        handedAt.push_back(disk_.now);
      }
      WatchOutcome outcome{.kind = WatchOutcome::Kind::kNotConverted, .project = project};
      const std::u16string output = project.substr(0, project.size() - 4) + u".ctf";
      outcome.failure.project = project;
      if (ended) {
      } else if (coreMissing) {
        ended = true;
        outcome.kind = WatchOutcome::Kind::kConverterEnded;
        outcome.failure.text = u"The converter ended without converting (exit code 1): no hklcore5.dll.";
      } else if (std::find(crashesOn.begin(), crashesOn.end(), project) != crashesOn.end()) {
        ended = true;
        outcome.kind = WatchOutcome::Kind::kCrashed;
      } else if (failsOn.contains(project)) {
        outcome.kind = WatchOutcome::Kind::kFailed;
        outcome.failure.text = u"The core library cannot open it.";
      } else if (outputHeld.contains(project)) {
        outcome.kind = WatchOutcome::Kind::kFailed;
        outcome.failure.text = u"The output cannot be replaced (code 32).";
        outcome.failure.output = output;
      } else {
        // The output and its temporary are written, with notifications.
        disk_.Write(output, 100);
        changes_.pending.push_back({std::u16string(FolderOf(output)), u"map.ctf.0123abcd.tmp"});
        changes_.pending.push_back({std::u16string(FolderOf(output)), std::u16string(FileNameOf(output))});
        outcome.kind = WatchOutcome::Kind::kConverted;
        outcome.outputs.text = output;
        if (pictures) {
          outcome.outputs.picture = output + u".png";
          if (pictureHeld.contains(project)) {
            outcome.outputs.pictureError = "held by another program (code 32)";
          } else {
            disk_.Write(outcome.outputs.picture, 100);
          }
        }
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
  EXPECT_EQ(converter.handedOut, (std::vector<std::u16string>{a, b, c, b}))
      << "c is handed out again after the crash, b once mended";
  EXPECT_EQ(counts.converted, 3);
  EXPECT_EQ(counts.failed, 1);
  EXPECT_EQ(report.lines, (std::vector<std::string>{"wrote D:\\lab\\week\\a.ctf", "crashed D:\\lab\\week\\b.cpr",
                                                    "wrote D:\\lab\\week\\c.ctf", "wrote D:\\lab\\week\\b.ctf"}));
}

// The loop's rule for failures: a cause that is the project's waits for a
// change, one that is not waits a growing pause (and no longer than until
// its folder is back); each cause is said once.
class WatchLoopTest : public ::testing::Test {
 protected:
  static constexpr std::uint64_t kPause = 10'000;
  WatchLoopTest() { disk.Folder(u"D:\\lab"); }

  WatchCounts RunUntil(std::uint64_t end) {
    ProjectWatch watch({u"D:\\lab"}, disk, disk, report, settings, [] { return 0.0; });
    return RunWatch(
        {u"D:\\lab"}, watch, settings, changes, converter, report, [&] { return disk.now; },
        [&] { return disk.now >= end; });
  }
  std::vector<std::uint64_t> HandedAt(const std::u16string& project) const {
    std::vector<std::uint64_t> times;
    for (std::size_t i = 0; i < converter.handedOut.size(); ++i) {
      if (converter.handedOut[i] == project) times.push_back(converter.handedAt[i]);
    }
    return times;
  }

  FakeDisk disk;
  RecordingReport report;
  ScriptedChanges changes{disk};
  FakeConverter converter{disk, changes};
  WatchSettings settings{.settleMilliseconds = kSettle,
                         .rescanMilliseconds = kRescan,
                         .presenceMilliseconds = 5'000,
                         .pictures = false,
                         .firstPauseMilliseconds = kPause,
                         .longestPauseMilliseconds = 8 * kPause};
  const std::u16string a = u"D:\\lab\\a.cpr", b = u"D:\\lab\\b.cpr", c = u"D:\\lab\\c.cpr";
  using Times = std::vector<std::uint64_t>;
  using Lines = std::vector<std::string>;
};

// A viewer holds the picture: the text file is written, the project counts
// as failed, said once, and is tried again after 10, then 20, then 40 s,
// when the viewer has let go.
TEST_F(WatchLoopTest, APictureThatCannotBeWrittenIsTriedAgainAfterAPauseAndCountsAsFailed) {
  settings.pictures = converter.pictures = true;
  disk.Write(a, 10);
  converter.pictureHeld = {a};
  changes.script.emplace(35'000, [&] { converter.pictureHeld.clear(); });
  const WatchCounts counts = RunUntil(100'000);
  EXPECT_EQ(HandedAt(a), (Times{kSettle, kSettle + kPause, kSettle + 3 * kPause, kSettle + 7 * kPause}));
  EXPECT_TRUE(disk.Has(u"D:\\lab\\a.ctf.png"));
  EXPECT_EQ(counts.converted, 1);
  EXPECT_EQ(counts.failed, 3);
  EXPECT_EQ(report.lines, (Lines{"wrote D:\\lab\\a.ctf", "failed elsewhere (10000 ms) D:\\lab\\a.cpr",
                                 "wrote D:\\lab\\a.ctf", "wrote D:\\lab\\a.ctf", "wrote D:\\lab\\a.ctf"}));
}

// Every converter ends before it converts anything (the core library cannot
// be loaded): each project is handed out once, the cause said once for all,
// and all are converted after the pause once the library is back.
TEST_F(WatchLoopTest, AConverterThatEndsWithoutAWordIsSaidOnceAndItsProjectsWaitAPause) {
  disk.Write(a, 10), disk.Write(b, 10), disk.Write(c, 10);
  converter.coreMissing = true;
  changes.script.emplace(25'000, [&] { converter.coreMissing = false; });
  const WatchCounts counts = RunUntil(60'000);
  for (const std::u16string& project : {a, b, c}) {
    EXPECT_EQ(HandedAt(project), (Times{kSettle, kSettle + kPause, kSettle + 3 * kPause}));
  }
  EXPECT_EQ(report.lines,
            (Lines{"converter ended (10000 ms) The converter ended without converting (exit code 1): no hklcore5.dll.",
                   "wrote D:\\lab\\a.ctf", "wrote D:\\lab\\b.ctf", "wrote D:\\lab\\c.ctf"}));
  EXPECT_EQ(counts.converted, 3);
  EXPECT_EQ(counts.failed, 6);
}

// The old .ctf open in an analysis program: the project is finished and
// never changes again, yet it is converted once the output is let go.
TEST_F(WatchLoopTest, AnOutputThatCannotBeReplacedIsTriedAgainAfterAPause) {
  disk.Write(a, 10);
  converter.outputHeld = {a};
  changes.script.emplace(15'000, [&] { converter.outputHeld.clear(); });
  const WatchCounts counts = RunUntil(60'000);
  EXPECT_EQ(HandedAt(a), (Times{kSettle, kSettle + kPause, kSettle + 3 * kPause}));
  EXPECT_EQ(report.lines, (Lines{"failed elsewhere (10000 ms) D:\\lab\\a.cpr", "wrote D:\\lab\\a.ctf"}));
  EXPECT_EQ(counts.failed, 2);
}

// The share drops in the middle of the conversion, which fails as if the
// project were damaged: it is tried again as soon as the share is back.
TEST_F(WatchLoopTest, AFailureWhileTheFolderIsGoneIsTriedAgainWhenItIsBack) {
  disk.Write(a, 10);
  converter.failsOn = {a};
  converter.during = [&] { disk.gone.insert(u"D:\\lab"); };
  changes.script.emplace(5'000, [&] {
    disk.gone.clear();
    converter.failsOn.clear();
    converter.during = nullptr;
  });
  RunUntil(60'000);
  EXPECT_EQ(HandedAt(a), (Times{kSettle, 8'000})) << "the share is found back 1, 2 and 4 s after it was lost";
  EXPECT_EQ(report.lines, (Lines{"failed elsewhere (10000 ms) D:\\lab\\a.cpr", "lost D:\\lab", "back D:\\lab",
                                 "wrote D:\\lab\\a.ctf"}));
}

TEST_F(WatchLoopTest, AProjectsOwnFailureWaitsForAChange) {
  disk.Write(a, 10);
  converter.failsOn = {a};
  changes.script.emplace(30'000, [&] {
    disk.Write(a, 20);
    changes.pending.push_back({u"D:\\lab", u"a.cpr"});
  });
  RunUntil(3 * kRescan);
  EXPECT_EQ(HandedAt(a), (Times{kSettle, 30'000 + kSettle}));
  EXPECT_EQ(report.lines, (Lines{"failed D:\\lab\\a.cpr", "failed D:\\lab\\a.cpr"}));
}

// An unpaired surrogate (legal in NTFS) cannot reach the converter as it
// is: the project is said once and passed over.
TEST_F(WatchLoopTest, AProjectWhoseNameIsNotValidUnicodeIsSaidOnceAndPassedOver) {
  const std::u16string odd = u"D:\\lab\\a\xD800.cpr";
  disk.Write(odd, 10), disk.Write(b, 10);
  const WatchCounts counts = RunUntil(3 * kRescan);
  EXPECT_EQ(converter.handedOut, std::vector<std::u16string>{b});
  EXPECT_EQ(report.lines, (Lines{"failed " + Utf8FromUtf16(odd), "wrote D:\\lab\\b.ctf"}));
  EXPECT_EQ(counts.failed, 1);
}

// The summary page: written once the folders are listed (every project,
// converted or not), after each set of conversions but at most once per
// interval while they go on, and at the stop when conversions came since;
// writing it (a page named like a project, beside it) makes no project due.
class RecordingPage final : public WatchPage {
 public:
  explicit RecordingPage(FakeDisk& disk) : disk_(disk) {}
  struct Written {
    std::uint64_t at = 0;
    std::vector<std::u16string> projects;
  };
  std::vector<Written> written;
  std::vector<std::u16string> told;
  std::u16string page;  // written on the disk as the page is

  void Outcome(const WatchOutcome& outcome) override { told.push_back(outcome.project); }
  void Write(const std::vector<ProjectWatch::Project>& projects) override {
    Written w{.at = disk_.now, .projects = {}};
    for (const ProjectWatch::Project& project : projects) w.projects.push_back(project.path);
    written.push_back(std::move(w));
    if (!page.empty()) disk_.Write(page, 1000);
  }

 private:
  FakeDisk& disk_;
};

TEST_F(WatchLoopTest, TheSummaryPageIsWrittenAtTheStartAfterConversionsAtMostOnceAnIntervalAndAtTheStop) {
  RecordingPage page(disk);
  page.page = u"D:\\lab\\a.html";  // named like a project, beside it
  settings.others = OtherOwnFiles({page.page, u"D:\\lab\\a.csv"});
  disk.Write(a, 10);
  // a is converted at 1 s and b at 4 s, both within the interval after the
  // first page; c at 16 s.
  changes.script.emplace(3'000, [&] { disk.Write(b, 10), changes.pending.push_back({u"D:\\lab", u"b.cpr"}); });
  changes.script.emplace(15'000, [&] { disk.Write(c, 10), changes.pending.push_back({u"D:\\lab", u"c.cpr"}); });
  const WatchCounts counts = [&] {
    ProjectWatch watch({u"D:\\lab"}, disk, disk, report, settings, [] { return 0.0; });
    return RunWatch(
        {u"D:\\lab"}, watch, settings, changes, converter, report, [&] { return disk.now; },
        [&] { return disk.now >= 40'000; }, &page);
  }();
  EXPECT_EQ(counts.converted, 3);
  EXPECT_EQ(converter.handedOut, (std::vector<std::u16string>{a, b, c})) << "the page made none due again";
  EXPECT_EQ(page.told, (std::vector<std::u16string>{a, b, c}));
  ASSERT_EQ(page.written.size(), 3u);
  EXPECT_EQ(page.written[0].at, 0u);
  EXPECT_EQ(page.written[0].projects, std::vector<std::u16string>{a}) << "a project not converted yet is shown";
  EXPECT_EQ(page.written[1].at, kPageIntervalMilliseconds) << "a and b, one page, an interval after the first";
  EXPECT_EQ(page.written[1].projects, (std::vector<std::u16string>{a, b}));
  EXPECT_EQ(page.written[2].at, 2 * kPageIntervalMilliseconds) << "c";
  EXPECT_EQ(page.written[2].projects, (std::vector<std::u16string>{a, b, c}));
}

TEST_F(WatchLoopTest, TheLastConversionsAreOnThePageAtTheStop) {
  RecordingPage page(disk);
  disk.Write(a, 10);
  changes.script.emplace(3'000, [&] { disk.Write(b, 10), changes.pending.push_back({u"D:\\lab", u"b.cpr"}); });
  {
    ProjectWatch watch({u"D:\\lab"}, disk, disk, report, settings, [] { return 0.0; });
    RunWatch(
        {u"D:\\lab"}, watch, settings, changes, converter, report, [&] { return disk.now; },
        [&] { return disk.now >= 5'000; }, &page);
  }
  ASSERT_EQ(page.written.size(), 2u) << "at the start and at the stop";
  EXPECT_EQ(page.written[1].projects, (std::vector<std::u16string>{a, b}));
  EXPECT_EQ(page.told, (std::vector<std::u16string>{a, b})) << "b, converted at 4 s, is on the page left";
}

// A share's session reset ends the pending notifications with an error
// while the folder stays reachable: they are asked for again, less and less
// often, and after three asks in vain the folder is said to rely on its
// rescans.
TEST_F(WatchLoopTest, NotificationsThatEndWithAnErrorAreAskedForAgain) {
  changes.script.emplace(2'000, [&] {
    changes.ended = {u"D:\\lab"};
    changes.refusals = 5;
  });
  RunUntil(60'000);
  EXPECT_EQ(changes.watchedAt, (Times{0, 2'000, 3'000, 5'000, 9'000, 17'000, 33'000}));
  EXPECT_EQ(report.lines, (Lines{"no notifications D:\\lab"}));
}

// Hours of fake time over two subfolders: projects arriving in pieces, some
// without a notification, files held open for writing, outages of the
// watched folder, and converters that crash, end without a word or stall,
// outputs that cannot be replaced and pictures that cannot be written.
// Checked after every conversion: no project is tried twice without a change
// of its files, a pause or an outage's end between; what the watch holds
// stays within a bound of the files there are. Once the faults cease, every
// project that is not at fault is converted within the longest pause,
// settle and rescan. Each seed is a run; a failure names its seed
// (VANTOREL_WATCH_SEED=N runs that one alone).
class SimulatedRun final : public WatchConverter {
 public:
  explicit SimulatedRun(std::uint64_t seed) : random_(seed) {}

  void Run() {
    disk_.Folder(kLab);
    for (const char16_t* sub : {u"\\s0", u"\\s1"}) disk_.Folder(kLab + sub);
    ScheduleProjects();
    ScheduleOutages();
    changes_.script.emplace(kFaultsEnd, [this] { faults_ = false; });
    ProjectWatch watch({kLab}, disk_, disk_, report_, settings_,
                       [this] { return std::uniform_real_distribution<double>(-0.25, 0.25)(random_); });
    watch_ = &watch;
    RunWatch(
        {kLab}, watch, settings_, changes_, *this, report_, [this] { return disk_.now; },
        [this] { return disk_.now >= kEnd || ::testing::Test::HasFatalFailure(); });
    // Every project not at fault is converted, with its picture.
    for (const auto& [project, state] : projects_) {
      if (state.ownFault && *state.ownFault == SignatureOf(project)) continue;
      const std::u16string folder(FolderOf(project));
      const std::u16string output = project.substr(0, project.size() - 4) + u".ctf";
      const ProjectFiles files =
          ProjectFilesIn(disk_.List(folder).entries, FileNameOf(project), FileNameOf(output), disk_.Names(), true);
      EXPECT_TRUE(IsUpToDate(files)) << Utf8FromUtf16(project) << " not converted";
    }
  }

  void Convert(const std::vector<std::u16string>& projects,
               const std::function<void(const WatchOutcome&)>& told) override {
    bool ended = false;
    for (const std::u16string& project : projects) {
      WatchOutcome outcome{.kind = WatchOutcome::Kind::kNotConverted, .project = project};
      outcome.failure.project = project;
      if (!ended) {
        Tried(project);
        const std::u16string output = project.substr(0, project.size() - 4) + u".ctf";
        const int draw = faults_ ? std::uniform_int_distribution<int>(0, 99)(random_) : 99;
        if (draw < 4) {
          ended = true;
          outcome.kind = WatchOutcome::Kind::kCrashed;
          projects_[project].ownFault = SignatureOf(project);
        } else if (draw < 8) {
          ended = true;
          outcome.kind = WatchOutcome::Kind::kConverterEnded;
          outcome.failure.text = u"The converter ended without converting (exit code 1).";
        } else if (draw < 11) {
          outcome.kind = WatchOutcome::Kind::kFailed;
          outcome.failure.text = u"The conversion told no progress for 600 s and was ended.";
          projects_[project].ownFault = SignatureOf(project);
        } else if (draw < 16 || disk_.gone.contains(kLab)) {
          outcome.kind = WatchOutcome::Kind::kFailed;
          outcome.failure.text = u"The output cannot be replaced (code 32).";
          outcome.failure.output = output;
        } else {
          disk_.Write(output, 100);
          changes_.pending.push_back({std::u16string(FolderOf(output)), std::u16string(FileNameOf(output))});
          outcome.kind = WatchOutcome::Kind::kConverted;
          outcome.outputs = {.text = output, .picture = output + u".png", .pictureError = {}};
          if (draw < 21) {
            outcome.outputs.pictureError = "held (code 32)";
          } else {
            disk_.Write(outcome.outputs.picture, 100);
          }
          projects_[project].ownFault.reset();
        }
      }
      told(outcome);
    }
    ASSERT_LE(watch_->Held(), 8 * (projects_.size() * 4 + 3) + 16) << "what the watch holds";
  }

 private:
  static constexpr std::uint64_t kMinute = 60'000;
  static constexpr std::uint64_t kArrivals = 180 * kMinute;  // three hours of projects
  static constexpr std::uint64_t kFaultsEnd = kArrivals + 15 * kMinute;
  static constexpr std::uint64_t kEnd = kFaultsEnd + 60 * kMinute + 8 * kMinute;  // longest pause, rescan, settle
  inline static const std::u16string kLab = u"D:\\lab";

  struct Project {
    std::optional<std::uint64_t> lastTry;
    std::uint64_t lastSignature = 0;
    std::optional<std::uint64_t> ownFault;  // the signature it failed with by its own fault
  };

  std::uint64_t Draw(std::uint64_t low, std::uint64_t high) {
    return std::uniform_int_distribution<std::uint64_t>(low, high)(random_);
  }
  void At(std::uint64_t time, std::function<void()> what) { changes_.script.emplace(time, std::move(what)); }

  void ScheduleProjects() {
    for (int i = 0; i < 40; ++i) {
      // Appended, not "text" + string: GCC 12 warns wrongly of overlapping copies.
      std::u16string folder = kLab;
      folder.append(i % 2 == 0 ? u"\\s0" : u"\\s1");
      std::u16string stem = folder;
      stem.append(u"\\p").append(U16FromUtf8(std::to_string(i)));
      std::u16string project = stem, points = stem;
      project.append(u".cpr");
      points.append(u".bin");
      projects_[project];
      std::uint64_t time = Draw(0, kArrivals);
      const bool told = Draw(0, 9) < 7;  // else only a rescan finds it
      At(time, [this, project, folder, told] {
        disk_.Write(project, 10);
        if (told) changes_.pending.push_back({folder, std::u16string(FileNameOf(project))});
      });
      const std::uint64_t pieces = Draw(1, 4);
      for (std::uint64_t piece = 1; piece <= pieces; ++piece) {
        time += Draw(100, 2 * settings_.settleMilliseconds);
        At(time, [this, points, folder, piece, told] {
          disk_.Write(points, 52 * piece);
          if (told) changes_.pending.push_back({folder, std::u16string(FileNameOf(points))});
        });
      }
      if (Draw(0, 4) == 0) {  // held open for writing a while longer
        At(time, [this, points] { disk_.heldForWriting.insert(points); });
        At(time + Draw(1, 5 * kMinute), [this, points] { disk_.heldForWriting.erase(points); });
      }
    }
  }

  void ScheduleOutages() {
    for (int i = 0; i < 3; ++i) {
      const std::uint64_t start = Draw(0, kArrivals);
      const std::uint64_t end = start + Draw(5'000, 10 * kMinute);
      At(start, [this] { disk_.gone.insert(kLab); });
      At(end, [this] {
        disk_.gone.erase(kLab);
        backAt_ = disk_.now;
      });
    }
  }

  std::uint64_t SignatureOf(const std::u16string& project) const {
    std::uint64_t signature = 0;
    const std::u16string points = project.substr(0, project.size() - 4) + u".bin";
    for (const std::u16string& file : {project, points}) {
      if (!disk_.Has(file)) continue;
      const FileTimes& times = disk_.TimesOf(file);
      signature = signature * 1'000'003 + times.size * 31 + times.written;
    }
    return signature;
  }

  // No project is tried twice without a change of its files, a pause, or
  // the end of an outage between.
  void Tried(const std::u16string& project) {
    Project& state = projects_[project];
    const std::uint64_t signature = SignatureOf(project);
    if (state.lastTry && state.lastSignature == signature && backAt_ < *state.lastTry) {
      EXPECT_GE(disk_.now - *state.lastTry, settings_.firstPauseMilliseconds)
          << Utf8FromUtf16(project) << " tried again at " << disk_.now << " without a change or a pause";
    }
    state.lastTry = disk_.now;
    state.lastSignature = signature;
  }

  std::mt19937_64 random_;
  FakeDisk disk_;
  RecordingReport report_;
  ScriptedChanges changes_{disk_};
  const WatchSettings settings_{.settleMilliseconds = 30'000,
                                .rescanMilliseconds = 5 * kMinute,
                                .presenceMilliseconds = 5'000,
                                .pictures = true,
                                .firstPauseMilliseconds = kMinute,
                                .longestPauseMilliseconds = 60 * kMinute};
  ProjectWatch* watch_ = nullptr;
  std::map<std::u16string, Project> projects_;
  std::uint64_t backAt_ = 0;
  bool faults_ = true;
};

TEST(WatchSimulation, HoursOfArrivalsFaultsAndOutages) {
  std::vector<std::uint64_t> seeds{1, 2, 3, 4, 5, 6, 7, 8};
  if (const char* seed = std::getenv("VANTOREL_WATCH_SEED")) seeds = {std::stoull(seed)};
  for (const std::uint64_t seed : seeds) {
    SCOPED_TRACE("seed " + std::to_string(seed) + " (VANTOREL_WATCH_SEED=" + std::to_string(seed) + ")");
    SimulatedRun(seed).Run();
    if (::testing::Test::HasFailure()) break;
  }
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
