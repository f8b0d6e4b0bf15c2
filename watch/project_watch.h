// What `vantorel-cli --watch` decides: which projects under the watched
// folders are finished and due, from listings of the folders taken over
// time. Portable: the folders come from a FolderLister, the time from the
// caller, and whether another program still writes a file from an
// InputProbe, so that the rules are tested with a fake file system and a
// fake clock.
//
// The rules:
//  - Finished means quiet and free: a project is handed out for conversion
//    when it is due by --update's rules (batch/up_to_date.h), every one of
//    its inputs has kept its size and times for the settle time (two
//    listings at least that far apart saw the same), and no other program
//    holds one of them open for writing.
//  - Notifications are hints (Changed: the folder is listed again at the
//    next Ready); listings decide. Every folder is listed at the start, and
//    each watched folder is listed whole again every rescan interval (with a
//    random spread of a quarter either way), because shares may tell nothing.
//  - A project is handed out once; after its conversion its folder is listed
//    again. Every failure has a cause, and the cause decides when the
//    project is tried again: one that is the project's own (the core library
//    refuses it or crashes on it, mode 0 or 1, a stall) waits until one of
//    its inputs changes; one that is not (the output side: replace, picture,
//    disk, share; a converter that could not start or ended without a word)
//    waits a pause of 1 minute, doubling to at most an hour, and no longer
//    than until its watched folder comes back from an outage. A project
//    converted but still due (its output's times behind its inputs', as a
//    share's clock may make them) waits such a pause too: no project is
//    handed out twice without a change of its inputs or a pause.
//  - A watched folder that cannot be listed, or is not there when it is
//    looked for (every few seconds), is lost: said once, listed again
//    after 1, 2, 4, ... seconds, at most a minute apart; when it is back it
//    is listed whole, and that is said too. A subfolder that cannot be read
//    is said once and passed over, as in a walk.
// Memory: per folder, its entries' names, times and sizes; per project, a
// few numbers.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "batch/project_walk.h"
#include "batch/up_to_date.h"

struct WatchSettings {
  std::uint64_t settleMilliseconds = 30'000;
  std::uint64_t rescanMilliseconds = 300'000;
  // How often a watched folder is looked for between rescans: a folder that
  // went away is found out within seconds, whether or not its
  // notifications say so.
  std::uint64_t presenceMilliseconds = 5'000;
  // The conversion makes pictures: a project whose picture is missing or
  // older than its inputs is due too.
  bool pictures = false;
  // The first pause before a project whose failure was not its own is
  // tried again; it doubles with each such failure, up to the longest.
  std::uint64_t firstPauseMilliseconds = 60'000;
  std::uint64_t longestPauseMilliseconds = 3'600'000;
  // The program's other files (the summary page and its CSV): never a
  // project's input, so that writing them makes no project due.
  OtherOwnFiles others{};
};

// What the watch says of its folders (printed with the time by the console).
class WatchFolderReport {
 public:
  virtual ~WatchFolderReport() = default;
  virtual void FolderLost(std::u16string_view folder, std::u16string_view problem) = 0;
  virtual void FolderBack(std::u16string_view folder) = 0;
  virtual void SubfolderUnreadable(std::u16string_view folder, std::u16string_view problem) = 0;
};

// Whether another program holds a file open for writing (the acquisition
// still writes it).
class InputProbe {
 public:
  virtual ~InputProbe() = default;
  virtual bool WrittenElsewhere(std::u16string_view path) = 0;
};

class ProjectWatch {
 public:
  // `spread` answers a number in [-0.25, 0.25] for each rescan's interval.
  ProjectWatch(std::vector<std::u16string> folders, FolderLister& lister, InputProbe& probe, WatchFolderReport& report,
               WatchSettings settings, std::function<double()> spread);

  // A notification named something in `folder` (or the folder itself): it
  // is listed again at the next Ready. A folder outside the watched ones is
  // ignored.
  void Changed(std::u16string_view folder);
  // The notifications of a watched folder were lost (or cannot be had):
  // it is listed whole at the next Ready.
  void ListWhole(std::u16string_view watchedFolder);

  // Lists what is due at `now` (milliseconds of a steady clock) and answers
  // the projects that are finished and due, each handed out once.
  std::vector<std::u16string> Ready(std::uint64_t now);
  // When Ready has something to do next (a listing, a settle check, a
  // rescan, a retry): the caller need not call it before.
  std::uint64_t NextDue() const;

  // What became of a project handed out at `now`: converted, failed by its
  // own fault (handed out again once it changes), failed by a cause outside
  // it, `cause` (handed out again after a pause), or left unconverted (it
  // was not tried: handed out again).
  enum class Outcome { kConverted, kFailed, kFailedElsewhere, kNotConverted };
  struct Verdict {
    bool news = false;  // a failure whose cause was not the project's last one: to be said
    bool paused = false;
    std::uint64_t pause = 0;  // milliseconds, when paused
  };
  // A project's own failure found while its folder cannot be reached is
  // taken as a cause outside it (a share that dropped in the middle).
  Verdict Done(std::u16string_view project, Outcome outcome, std::uint64_t now, std::u16string_view cause = {});

  // What the watch holds in memory: entries, projects and pending checks
  // (for tests of its bounds).
  std::size_t Held() const;

  // The watched folders that are lost now.
  std::vector<std::u16string> LostFolders() const;

  // Every project under the watched folders as last listed (a summary's
  // rows), by folder and name: whether its outputs were up to date then,
  // and its outputs' times and sizes as the listing gave them (none when
  // missing), so that a summary asks the file system nothing more.
  struct Project {
    std::u16string path;
    bool upToDate = false;
    std::optional<FileTimes> output{}, picture{};
  };
  std::vector<Project> Projects() const;

 private:
  struct Entry {
    std::u16string name;
    std::u16string key;  // the name by the lister's case rule
    FileTimes times;
    bool isFolder = false;
    bool isHidden = false;        // never a project, may be one's input
    bool listedAsFolder = false;  // a subfolder the watch walks (not hidden, not a link)
  };
  struct ProjectState {
    std::uint64_t signature = 0;                 // of its inputs' sizes and times
    std::uint64_t quietSince = 0;                // when the signature was first seen
    std::optional<std::uint64_t> failedWith;     // the signature it failed with by its own fault
    std::optional<std::uint64_t> convertedWith;  // the signature it was last converted with
    std::uint64_t pausedUntil = 0;               // not handed out before, unless it changes
    std::uint64_t pause = 0;                     // the last pause, doubled on the next
    std::uint64_t causeHash = 0;                 // of the last failure's cause, 0 for none
    bool handedOut = false;
    bool upToDate = false;                         // by the last listing
    std::u16string path{};                         // the project's own, as listed
    std::optional<FileTimes> output{}, picture{};  // the same
  };
  struct Folder {
    std::vector<Entry> entries;                       // sorted by key
    std::map<std::u16string, ProjectState> projects;  // by the project's key
    bool unreadableSaid = false;
  };
  struct Watched {
    std::u16string path;
    std::uint64_t nextRescan = 0;
    std::uint64_t nextPresenceCheck = 0;
    bool lost = false;
    std::uint64_t retryAt = 0;
    std::uint64_t retryDelay = 0;
  };

  void ListWatched(Watched& watched, std::uint64_t now, std::vector<std::u16string>& ready);
  // Lists `path` and, when `withSubfolders` or for subfolders it did not
  // know, the folders under it. False when `path` cannot be listed.
  bool ListTree(const std::u16string& path, bool withSubfolders, std::uint64_t now, std::vector<std::u16string>& ready,
                std::u16string* problem);
  bool ListOne(const std::u16string& path, std::uint64_t now, std::vector<std::u16string>& ready,
               std::vector<std::u16string>& newSubfolders, std::u16string* problem);
  void Judge(const std::u16string& path, Folder& folder, std::uint64_t now, std::vector<std::u16string>& ready);
  void ForgetUnder(const std::u16string& path);
  void EndPausesUnder(const std::u16string& path);
  Watched* WatchedOf(std::u16string_view path);
  std::u16string FolderKey(std::u16string_view path) const;

  FolderLister& lister_;
  InputProbe& probe_;
  WatchFolderReport& report_;
  const WatchSettings settings_;
  std::function<double()> spread_;
  std::vector<Watched> watched_;
  std::map<std::u16string, Folder> folders_;               // by the folder's key
  std::map<std::u16string, std::u16string> pathOfFolder_;  // key -> path as listed
  std::set<std::u16string> changed_;                       // folder keys to list again
  // Settle checks and ends of pauses: when, folder key. A set: a folder
  // listed again and again before its check holds one entry for it.
  std::set<std::pair<std::uint64_t, std::u16string>> checks_;
  bool started_ = false;
};
