/*
 * Drives the watch from a single loop. Each round asks ProjectWatch for ready projects, renews
 * notifications for folders that came back, then either converts what is ready or waits for
 * changes. Outcomes go back to ProjectWatch through Done, and changes through Changed and
 * ListWhole, so the next call of Ready can take them into account. The stop request is looked at
 * only between rounds, so a running Convert call returns first.
 */
#include "batch/watch_loop.h"

#include <algorithm>
#include <set>

#include "output/temporary_output_name.h"
#include "text/path_parts.h"

namespace {

// The longest wait between two looks at the clock: a wait never outlives a
// change of the system's time by much.
constexpr std::uint64_t kLongestWaitMilliseconds = 60'000;

}  // namespace

// RunWatch drops changes to these names; otherwise the files a conversion writes would themselves
// be reported to ProjectWatch as changes.
bool IsOwnFileName(std::u16string_view name) {
  if (OutputNameOfTemporary(name)) return true;
  if (HasExtension(name, u".ctf")) return true;
  // Named after an output: "map1.ctf.png" and the like.
  const std::size_t dot = name.rfind(u'.');
  return dot != std::u16string_view::npos && HasExtension(name.substr(0, dot), u".ctf");
}

WatchCounts RunWatch(const std::vector<std::u16string>& folders, ProjectWatch& watch, const WatchSettings& settings,
                     ChangeSource& changes, WatchConverter& converter, WatchReport& report,
                     const std::function<std::uint64_t()>& now, const std::function<bool()>& stopRequested) {
  report.Started(folders, settings);
  std::set<std::u16string> withoutNotifications;
  for (const std::u16string& folder : folders) {
    if (!changes.Watch(folder)) {
      report.NoNotifications(folder);
      withoutNotifications.insert(folder);
    }
  }
  WatchCounts counts;
  std::vector<std::u16string> lost;
  while (!stopRequested()) {
    const std::vector<std::u16string> ready = watch.Ready(now());

    // A watched folder that is back gets its notifications again.
    std::vector<std::u16string> lostNow = watch.LostFolders();
    for (const std::u16string& folder : lost) {
      // Only folders lost in the previous round and no longer lost go on: with A and B lost before
      // and only B now, A alone is watched again.
      if (std::find(lostNow.begin(), lostNow.end(), folder) != lostNow.end()) continue;
      if (changes.Watch(folder)) {
        withoutNotifications.erase(folder);
      } else if (withoutNotifications.insert(folder).second) {
        // Reported only when the folder is newly in the set, so repeated failures are told once; a
        // successful Watch removes it, and a later failure is told again.
        report.NoNotifications(folder);
      }
    }
    lost = std::move(lostNow);

    if (!ready.empty()) {
      converter.Convert(ready, [&](const WatchOutcome& outcome) {
        ProjectWatch::Outcome done = ProjectWatch::Outcome::kNotConverted;
        switch (outcome.kind) {
          case WatchOutcome::Kind::kConverted:
            ++counts.converted;
            // A failed picture does not make the project failed: it counts under both converted
            // and picturesFailed.
            if (!outcome.outputs.pictureError.empty()) ++counts.picturesFailed;
            report.Converted(outcome.project, outcome.outputs);
            done = ProjectWatch::Outcome::kConverted;
            break;
          case WatchOutcome::Kind::kFailed:
            ++counts.failed;
            report.Failed(outcome.failure);
            done = ProjectWatch::Outcome::kFailed;
            break;
          case WatchOutcome::Kind::kCrashed:
            ++counts.failed;
            report.Crashed(outcome.failure);
            done = ProjectWatch::Outcome::kFailed;
            break;
          case WatchOutcome::Kind::kUnfinished:
            report.Unfinished(outcome.project, outcome.mode);
            done = ProjectWatch::Outcome::kFailed;  // not handed out again until it changes
            break;
          case WatchOutcome::Kind::kNotConverted:
            break;
        }
        // Reached for every kind, so ProjectWatch hears of each outcome; a project not taken up
        // keeps the initial kNotConverted and changes no count.
        watch.Done(outcome.project, done);
      });
      continue;  // their folders are listed again at once
    }

    // The clock is read again because the work since Ready may have taken time.
    const std::uint64_t time = now();
    const std::uint64_t due = watch.NextDue();
    // Both values are unsigned, so without this test a due time already past would wrap round in
    // the subtraction below and cause a full-length wait.
    if (due <= time) continue;
    const FolderChanges changed = changes.Wait(std::min(due - time, kLongestWaitMilliseconds));
    for (const FolderChanges::Change& change : changed.changes) {
      if (!change.name.empty() && IsOwnFileName(change.name)) continue;
      watch.Changed(change.folder);
    }
    for (const std::u16string& folder : changed.listWhole) watch.ListWhole(folder);
  }
  return counts;
}
