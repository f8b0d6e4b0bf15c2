#include "watch/watch_loop.h"

#include <algorithm>
#include <map>

#include "batch/up_to_date.h"
#include "text/path_parts.h"
#include "text/utf8.h"

namespace {

// The longest wait between two looks at the clock: a wait never outlives a
// change of the system's time by much.
constexpr std::uint64_t kLongestWaitMilliseconds = 60'000;

// A name with an unpaired surrogate (legal in NTFS) cannot reach the
// converter unchanged: it is said and passed over, never handed out.
bool IsWholeUtf16(std::u16string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      ++i;
    } else if (IsHighSurrogate(text[i]) || IsLowSurrogate(text[i])) {
      return false;
    }
  }
  return true;
}

// The watched folders whose notifications are asked for again: each after
// a growing wait; said once when asking keeps failing.
class NotificationAsks {
 public:
  NotificationAsks(ChangeSource& changes, WatchReport& report) : changes_(changes), report_(report) {}

  // Asks at once; a folder that gives none is said at once (a share that
  // never gives any) and asked again later.
  void Start(const std::u16string& folder, std::uint64_t now) {
    if (changes_.Watch(folder)) return;
    report_.NoNotifications(folder);
    asks_[folder] = {.at = now + kFirstAskMilliseconds, .wait = kFirstAskMilliseconds, .failed = 1, .said = true};
  }
  void Ended(const std::u16string& folder, std::uint64_t now) {
    if (!asks_.contains(folder)) asks_[folder] = {.at = now, .wait = 0, .failed = 0, .said = false};
  }
  // Asks for the due ones; `lost` folders wait until they are back.
  void AskDue(std::uint64_t now, const std::vector<std::u16string>& lost) {
    for (auto& [folder, ask] : asks_) {
      if (now < ask.at || std::find(lost.begin(), lost.end(), folder) != lost.end()) continue;
      if (changes_.Watch(folder)) {
        ask.failed = -1;  // done
        continue;
      }
      ask.wait = ask.wait == 0 ? kFirstAskMilliseconds : std::min(2 * ask.wait, kLongestAskMilliseconds);
      ask.at = now + ask.wait;
      if (++ask.failed >= kAsksBeforeSaid && !ask.said) {
        ask.said = true;
        report_.NoNotifications(folder);
      }
    }
    std::erase_if(asks_, [](const auto& entry) { return entry.second.failed < 0; });
  }
  std::uint64_t NextDue() const {
    std::uint64_t next = UINT64_MAX;
    for (const auto& [folder, ask] : asks_) next = std::min(next, ask.at);
    return next;
  }

 private:
  struct Ask {
    std::uint64_t at = 0;
    std::uint64_t wait = 0;
    int failed = 0;
    bool said = false;
  };
  ChangeSource& changes_;
  WatchReport& report_;
  std::map<std::u16string, Ask> asks_;
};

}  // namespace

WatchCounts RunWatch(const std::vector<std::u16string>& folders, ProjectWatch& watch, const WatchSettings& settings,
                     ChangeSource& changes, WatchConverter& converter, WatchReport& report,
                     const std::function<std::uint64_t()>& now, const std::function<bool()>& stopRequested,
                     WatchPage* page) {
  report.Started(folders, settings);
  NotificationAsks asks(changes, report);
  for (const std::u16string& folder : folders) asks.Start(folder, now());
  WatchCounts counts;
  std::vector<std::u16string> lost;
  std::u16string converterEnding;  // the cause last said for every project, until a conversion succeeds
  // The page is due once the folders are listed, then after conversions,
  // not sooner than an interval after the last.
  bool pageDue = page != nullptr;
  std::uint64_t pageAt = 0;
  while (!stopRequested()) {
    std::vector<std::u16string> ready = watch.Ready(now());
    if (pageDue && now() >= pageAt) {
      page->Write(watch.Projects());
      pageDue = false;
      pageAt = now() + kPageIntervalMilliseconds;
    }

    // A watched folder that is back gets its notifications again.
    std::vector<std::u16string> lostNow = watch.LostFolders();
    for (const std::u16string& folder : lost) {
      if (std::find(lostNow.begin(), lostNow.end(), folder) == lostNow.end()) asks.Ended(folder, now());
    }
    lost = std::move(lostNow);
    asks.AskDue(now(), lost);

    std::erase_if(ready, [&](const std::u16string& project) {
      if (IsWholeUtf16(project)) return false;
      ++counts.failed;
      report.Failed({.project = project,
                     .text = u"The project's path holds a character that is not valid Unicode (an unpaired "
                             u"surrogate), which the converter cannot be given; rename it.",
                     .output = {},
                     .detail = {},
                     .unremoved = {}});
      watch.Done(project, ProjectWatch::Outcome::kFailed, now());
      return true;
    });
    if (!ready.empty()) {
      converter.Convert(ready, [&](const WatchOutcome& outcome) {
        const std::uint64_t time = now();
        if (page != nullptr) page->Outcome(outcome);
        switch (outcome.kind) {
          case WatchOutcome::Kind::kConverted: {
            if (outcome.outputs.pictureError.empty()) {
              ++counts.converted;
              converterEnding.clear();
              report.Converted(outcome.project, outcome.outputs);
              watch.Done(outcome.project, ProjectWatch::Outcome::kConverted, time);
              break;
            }
            // The text file stands; the picture is tried again after a pause.
            ++counts.failed;
            const std::u16string error = U16FromUtf8(outcome.outputs.pictureError);
            report.Converted(outcome.project, {.text = outcome.outputs.text, .picture = {}, .pictureError = {}});
            const ProjectWatch::Verdict verdict =
                watch.Done(outcome.project, ProjectWatch::Outcome::kFailedElsewhere, time, u"picture: " + error);
            if (verdict.news) {
              report.FailedElsewhere({.project = outcome.project,
                                      .text = u"The picture could not be written: " + error,
                                      .output = outcome.outputs.picture,
                                      .detail = {},
                                      .unremoved = {}},
                                     verdict.pause);
            }
            break;
          }
          case WatchOutcome::Kind::kFailed: {
            ++counts.failed;
            const bool elsewhere = !outcome.failure.output.empty();
            const ProjectWatch::Verdict verdict = watch.Done(
                outcome.project, elsewhere ? ProjectWatch::Outcome::kFailedElsewhere : ProjectWatch::Outcome::kFailed,
                time, outcome.failure.text);
            if (!verdict.paused) {
              report.Failed(outcome.failure);
            } else if (verdict.news) {
              report.FailedElsewhere(outcome.failure, verdict.pause);
            }
            break;
          }
          case WatchOutcome::Kind::kCrashed:
            ++counts.failed;
            report.Crashed(outcome.failure);
            watch.Done(outcome.project, ProjectWatch::Outcome::kFailed, time);
            break;
          case WatchOutcome::Kind::kUnfinished:
            report.Unfinished(outcome.project, outcome.mode);
            watch.Done(outcome.project, ProjectWatch::Outcome::kFailed, time);  // not handed out again until it changes
            break;
          case WatchOutcome::Kind::kConverterEnded: {
            ++counts.failed;
            const ProjectWatch::Verdict verdict =
                watch.Done(outcome.project, ProjectWatch::Outcome::kFailedElsewhere, time, outcome.failure.text);
            if (outcome.failure.text != converterEnding) {
              converterEnding = outcome.failure.text;
              report.ConverterEnded(outcome.failure.text, verdict.pause);
            }
            break;
          }
          case WatchOutcome::Kind::kNotConverted:
            watch.Done(outcome.project, ProjectWatch::Outcome::kNotConverted, time);
            break;
        }
      });
      pageDue = page != nullptr;
      continue;  // their folders are listed again at once
    }

    const std::uint64_t time = now();
    const std::uint64_t due = std::min({watch.NextDue(), asks.NextDue(), pageDue ? pageAt : UINT64_MAX});
    if (due <= time) continue;
    const FolderChanges changed = changes.Wait(std::min(due - time, kLongestWaitMilliseconds));
    for (const FolderChanges::Change& change : changed.changes) {
      if (!change.name.empty() && IsOwnFileName(change.name)) continue;
      watch.Changed(change.folder);
    }
    for (const std::u16string& folder : changed.listWhole) watch.ListWhole(folder);
    for (const std::u16string& folder : changed.ended) asks.Ended(folder, now());
  }
  // The last conversions are on the page the watch leaves.
  if (pageDue) page->Write(watch.Projects());
  return counts;
}
