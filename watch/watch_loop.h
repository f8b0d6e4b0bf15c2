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
#include "watch/project_watch.h"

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
  // Watched folders whose notifications ended with an error (the folder
  // went away, a share's session was reset): asked for again with Watch.
  std::vector<std::u16string> ended{};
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
    kFailed,          // its error is in `failure`: an output error (`failure.output`) is not its own fault
    kCrashed,         // the core library crashed on it; `failure` says how
    kUnfinished,      // of mode 0 or 1: the acquisition software has not finished it (`mode`)
    kConverterEnded,  // the converter ended before it told of this project, for a cause that is not
                      // the project's (it could not start, the core library cannot be loaded): `failure`
    kNotConverted,    // not taken up (the converter stopped or crashed before it)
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
  // A failure of the project's own: converted again once it changes.
  virtual void Failed(const ProjectFailure& failure) = 0;
  // A failure not of the project's own (an output that cannot be replaced,
  // a picture that cannot be written): tried again after `pauseMilliseconds`.
  // Said once for each cause of a project.
  virtual void FailedElsewhere(const ProjectFailure& failure, std::uint64_t pauseMilliseconds) = 0;
  // The converter ended without a word on its projects, for a cause that
  // is no project's (`text`); the projects are tried again after a pause.
  // Said once for each cause, for every project.
  virtual void ConverterEnded(std::u16string_view text, std::uint64_t pauseMilliseconds) = 0;
  virtual void Crashed(const ProjectFailure& failure) = 0;
  // A project of mode 0 or 1: converted once it changes.
  virtual void Unfinished(std::u16string_view project, std::int32_t mode) = 0;
};

// The watch's summary page (--summary): told what became of each project
// handed out, and written with every project the watch knows at the start,
// then after each set of conversions, at most once per
// kPageIntervalMilliseconds while conversions go on, and at the stop when
// conversions came since the last.
class WatchPage {
 public:
  virtual ~WatchPage() = default;
  virtual void Outcome(const WatchOutcome& outcome) = 0;
  virtual void Write(const std::vector<ProjectWatch::Project>& projects) = 0;
};

inline constexpr std::uint64_t kPageIntervalMilliseconds = 10'000;

struct WatchCounts {
  int converted = 0;
  // Crashes included, and conversions whose picture could not be written
  // (which are not counted as converted).
  int failed = 0;
};

// How long the watch waits before it asks again for a watched folder's
// notifications after they ended with an error (doubling from the first),
// and after how many asks in vain it says that the folder relies on its
// rescans alone.
inline constexpr std::uint64_t kFirstAskMilliseconds = 1'000;
inline constexpr std::uint64_t kLongestAskMilliseconds = 60'000;
inline constexpr int kAsksBeforeSaid = 3;

// Runs until `stopRequested` answers true; answers what was converted and
// failed. `now` is a steady clock in milliseconds. `page`: none without a
// summary page.
WatchCounts RunWatch(const std::vector<std::u16string>& folders, ProjectWatch& watch, const WatchSettings& settings,
                     ChangeSource& changes, WatchConverter& converter, WatchReport& report,
                     const std::function<std::uint64_t()>& now, const std::function<bool()>& stopRequested,
                     WatchPage* page = nullptr);
