// The watch's loop: the folders listed as ProjectWatch decides, the
// system's change notifications taken as hints, each set of finished
// projects handed to a converter (on Windows, a converter process of its
// own, so that a crash of the core library on one project takes down
// neither the watch nor the next project), and what happens told as it goes,
// until a stop is requested. Portable: the notifications, the converter,
// the clock and the stop request are the caller's.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_pass.h"
#include "batch/project_watch.h"

// What the system reported since the last wait.
struct FolderChanges {
  struct Change {
    std::u16string folder;  // where the entry is
    std::u16string name;    // the entry's name, empty when only the folder is known
  };
  std::vector<Change> changes;
  // Watched folders whose notifications were lost (too many at once) or
  // ended (the folder went away): each is listed whole.
  std::vector<std::u16string> listWhole;
};

class ChangeSource {
 public:
  virtual ~ChangeSource() = default;
  // Starts, or starts again, the notifications of a watched folder and its
  // subfolders; false when the folder gives none (some shares), which the
  // rescans then stand in for.
  virtual bool Watch(std::u16string_view folder) = 0;
  // Waits up to `milliseconds` for notifications (or less, when a stop is
  // requested) and answers what they named.
  virtual FolderChanges Wait(std::uint64_t milliseconds) = 0;
};

// What became of one project handed to the converter.
struct WatchOutcome {
  enum class Kind {
    kConverted,
    kFailed,        // its error is in `failure`
    kCrashed,       // the core library crashed on it; `failure` says how
    kUnfinished,    // of mode 0 or 1: the acquisition software has not finished it (`mode`)
    kNotConverted,  // not taken up (the converter stopped or crashed before it)
  };
  Kind kind = Kind::kNotConverted;
  std::u16string project{};
  ConvertedOutputs outputs{};  // kConverted
  ProjectFailure failure{};    // kFailed, kCrashed
  std::int32_t mode = 0;       // kUnfinished
};

class WatchConverter {
 public:
  virtual ~WatchConverter() = default;
  // Converts the projects, in order, and tells `outcome` what became of each
  // as soon as it is known: one outcome for each project, by the time it
  // returns.
  virtual void Convert(const std::vector<std::u16string>& projects,
                       const std::function<void(const WatchOutcome&)>& outcome) = 0;
};

class WatchReport : public WatchFolderReport {
 public:
  virtual void Started(const std::vector<std::u16string>& folders, const WatchSettings& settings) = 0;
  // A watched folder gives no change notifications: only its rescans find
  // what changed.
  virtual void NoNotifications(std::u16string_view folder) = 0;
  virtual void Converted(std::u16string_view project, const ConvertedOutputs& outputs) = 0;
  virtual void Failed(const ProjectFailure& failure) = 0;
  virtual void Crashed(const ProjectFailure& failure) = 0;
  // A project of mode 0 or 1: converted once it changes.
  virtual void Unfinished(std::u16string_view project, std::int32_t mode) = 0;
};

struct WatchCounts {
  int converted = 0;
  int failed = 0;  // crashes included
  int picturesFailed = 0;
};

// True for the names of the program's own files, whose changes are no hint
// of a changed project: outputs ("map1.ctf"), their temporaries and what is
// named after an output ("map1.ctf.png").
bool IsOwnFileName(std::u16string_view name);

// Runs until `stopRequested` answers true; answers what was converted and
// failed. `now` is a steady clock in milliseconds.
WatchCounts RunWatch(const std::vector<std::u16string>& folders, ProjectWatch& watch, const WatchSettings& settings,
                     ChangeSource& changes, WatchConverter& converter, WatchReport& report,
                     const std::function<std::uint64_t()>& now, const std::function<bool()>& stopRequested);
