/*
 * Keeps a picture in memory of the watched folders and decides from it which projects to hand out.
 * Ready drives the work: it lists watched folders that are due whole and changed folders singly,
 * ListOne replaces a folder's entries, and Judge then compares each project's signature with its
 * earlier state. Projects that must wait leave a time in `checks_`, which NextDue reports and a
 * later Ready turns into a new listing. The caller passes each project's result to Done, which
 * frees it to be handed out again and sets its pause or failure. There is no locking, so calls
 * must not overlap.
 */
#include "watch/project_watch.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "batch/up_to_date.h"
#include "output/output_path.h"
#include "text/path_parts.h"

namespace {

constexpr std::uint64_t kFirstRetryMilliseconds = 1'000;
constexpr std::uint64_t kLongestRetryMilliseconds = 60'000;

// FNV-1a over the sizes and times of a project's inputs.
class Signature {
 public:
  // Each value goes in byte by byte, lowest first, and the product wraps at 64 bits. The result
  // depends on the order of the files, so the caller must add them in the same order at every
  // listing.
  void Add(const FileTimes& file) {
    for (const std::uint64_t value : {file.size, file.created, file.written, file.changed}) {
      for (int shift = 0; shift < 64; shift += 8) {
        hash_ = (hash_ ^ ((value >> shift) & 0xFF)) * 1099511628211ull;
      }
    }
  }
  std::uint64_t Value() const { return hash_; }

 private:
  std::uint64_t hash_ = 14695981039346656037ull;
};

// "d:\lab\" becomes "d:\lab", but "d:\" stays as it is, because without its separator it would
// mean the drive's current folder. A lone separator stays too.
std::u16string_view WithoutTrailingSeparator(std::u16string_view path) {
  while (path.size() > 1 && IsPathSeparator(path.back()) && path[path.size() - 2] != u':') path.remove_suffix(1);
  return path;
}

// True when the folder key `inner` is `outer` or lies under it.
bool IsUnder(std::u16string_view inner, std::u16string_view outer) {
  // A shared start is not enough: "d:\lab2" starts with "d:\lab", but its next character is no
  // separator. An outer key such as "d:\" ends with its own separator, so whatever starts with it
  // lies under it.
  if (!inner.starts_with(outer)) return false;
  return inner.size() == outer.size() || IsPathSeparator(inner[outer.size()]) ||
         (!outer.empty() && IsPathSeparator(outer.back()));
}

}  // namespace

// Nothing is listed until the first Ready. The lister, probe and report are kept by reference and
// must outlive this object; `spread` may be empty.
ProjectWatch::ProjectWatch(std::vector<std::u16string> folders, FolderLister& lister, InputProbe& probe,
                           WatchFolderReport& report, WatchSettings settings, std::function<double()> spread)
    : lister_(lister), probe_(probe), report_(report), settings_(settings), spread_(std::move(spread)) {
  for (std::u16string& folder : folders) {
    watched_.push_back({.path = std::u16string(WithoutTrailingSeparator(folder))});
  }
}

// The maps compare keys as plain text, so each folder key has to be made here: the lister's name
// rule and the cut separator bring different spellings of one folder together.
std::u16string ProjectWatch::FolderKey(std::u16string_view path) const {
  return lister_.Names().KeyOf(WithoutTrailingSeparator(path));
}

// Where watched folders lie inside one another, the first in the given order wins. The pointer
// stays good because `watched_` does not grow after construction.
ProjectWatch::Watched* ProjectWatch::WatchedOf(std::u16string_view path) {
  const std::u16string key = FolderKey(path);
  for (Watched& watched : watched_) {
    if (IsUnder(key, FolderKey(watched.path))) return &watched;
  }
  return nullptr;
}

void ProjectWatch::Changed(std::u16string_view folder) {
  const Watched* watched = WatchedOf(folder);
  if (watched == nullptr || watched->lost) return;
  // A folder the watch does not know yet (made since its parent was listed)
  // is found through its parent, where the walk's rules (hidden folders and
  // links left out) apply.
  std::u16string_view path = WithoutTrailingSeparator(folder);
  // Climbs to the nearest folder already known. If "d:\lab\a\b" is reported and only "d:\lab" is
  // known, "d:\lab" is listed again and the walk finds the rest. The length test stops the climb
  // at the watched folder.
  while (!folders_.contains(FolderKey(path)) && path.size() > watched->path.size()) {
    path = WithoutTrailingSeparator(FolderOf(path));
  }
  const std::u16string key = FolderKey(path);
  if (folders_.contains(key)) changed_.insert(key);
}

void ProjectWatch::ListWhole(std::u16string_view watchedFolder) {
  const std::u16string key = FolderKey(watchedFolder);
  for (Watched& watched : watched_) {
    // A rescan time of 0 is due at any `now`. A lost folder is left out, since its retry time
    // decides when it is listed. The keys must be equal, so naming a subfolder does nothing.
    if (FolderKey(watched.path) == key && !watched.lost) watched.nextRescan = 0;
  }
}

std::vector<std::u16string> ProjectWatch::Ready(std::uint64_t now) {
  std::vector<std::u16string> ready;
  // The start, rescans and retries: each watched folder listed whole.
  for (Watched& watched : watched_) {
    bool due = !started_ || (watched.lost ? now >= watched.retryAt : now >= watched.nextRescan);
    // Between rescans a cheap look at whether the folder exists stands in for a listing. The next
    // look is set first, so a folder that is there is not asked about again until the interval has
    // passed.
    if (!due && !watched.lost && now >= watched.nextPresenceCheck) {
      watched.nextPresenceCheck = now + settings_.presenceMilliseconds;
      due = !lister_.IsFolder(watched.path);  // gone: listed, and so found lost
    }
    if (due) ListWatched(watched, now, ready);
  }
  started_ = true;
  std::vector<std::u16string> newSubfolders;
  // Folders a notification named, and those whose settle check is due.
  while (!checks_.empty() && checks_.begin()->first <= now) {
    changed_.insert(checks_.begin()->second);
    checks_.erase(checks_.begin());
  }
  // Takes the set away before the loop: listing can call ForgetUnder, which erases from `changed_`
  // and would otherwise upset the iteration.
  const std::set<std::u16string> changed = std::exchange(changed_, {});
  for (const std::u16string& key : changed) {
    const auto known = pathOfFolder_.find(key);
    if (known == pathOfFolder_.end()) continue;  // gone meanwhile
    // A copy, because ListOne may forget this folder and erase the map entry that the path came
    // from.
    const std::u16string path = known->second;
    Watched* watched = WatchedOf(path);
    if (watched == nullptr || watched->lost) continue;
    std::u16string problem;
    // ListOne does not report a failing watched folder; ListWatched lists it again and, if that
    // fails too, marks it lost and sets its retry.
    if (!ListOne(path, now, ready, newSubfolders, &problem) && FolderKey(watched->path) == key) {
      ListWatched(*watched, now, ready);  // the watched folder itself went away
    }
  }
  // New subfolders are walked whole, since a notification may have named just the topmost of a
  // tree that was copied in. One that cannot be read does not stop the others.
  for (const std::u16string& subfolder : newSubfolders) ListTree(subfolder, true, now, ready, nullptr);
  return ready;
}

void ProjectWatch::ListWatched(Watched& watched, std::uint64_t now, std::vector<std::u16string>& ready) {
  // Back from an outage: what waited a pause for it is tried at once.
  if (watched.lost) EndPausesUnder(watched.path);
  std::u16string problem;
  if (!ListTree(watched.path, true, now, ready, &problem)) {
    if (!watched.lost) report_.FolderLost(watched.path, problem);
    watched.lost = true;
    // The delays run 1, 2, 4, 8, 16 and 32 seconds, then stay at 60, as 64 is over the limit. A
    // successful listing sets the delay back to 0, so the next outage starts at 1 second.
    watched.retryDelay =
        watched.retryDelay == 0 ? kFirstRetryMilliseconds : std::min(2 * watched.retryDelay, kLongestRetryMilliseconds);
    watched.retryAt = now + watched.retryDelay;
    return;
  }
  if (watched.lost) report_.FolderBack(watched.path);
  watched.lost = false;
  watched.retryDelay = 0;
  watched.nextPresenceCheck = now + settings_.presenceMilliseconds;
  // The clamp keeps the factor between 0.75 and 1.25 whatever `spread_` answers: a rescan interval
  // of 300,000 ms becomes 225,000 to 375,000 ms. This keeps rescans of several folders from
  // falling together.
  const double factor = 1.0 + std::clamp(spread_ ? spread_() : 0.0, -0.25, 0.25);
  watched.nextRescan = now + static_cast<std::uint64_t>(static_cast<double>(settings_.rescanMilliseconds) * factor);
}

// Walks with a stack of its own instead of recursion, so deep trees do not use up the call stack.
// The result speaks for the starting folder alone; a folder below it that cannot be listed is
// passed over.
bool ProjectWatch::ListTree(const std::u16string& path, bool withSubfolders, std::uint64_t now,
                            std::vector<std::u16string>& ready, std::u16string* problem) {
  std::vector<std::u16string> pending{path};
  bool first = true;
  while (!pending.empty()) {
    const std::u16string next = std::move(pending.back());
    pending.pop_back();
    std::vector<std::u16string> subfolders;
    std::u16string nextProblem;
    const bool listed = ListOne(next, now, ready, subfolders, &nextProblem);
    if (first && !listed) {
      if (problem != nullptr) *problem = nextProblem;
      return false;
    }
    first = false;
    if (!listed) continue;
    if (withSubfolders) {
      // ListOne has just stored this folder, so `at` finds it. Its stored entries are used, not
      // `subfolders`, which holds just the new ones: a whole listing must also visit the
      // subfolders known before.
      const Folder& folder = folders_.at(FolderKey(next));
      for (const Entry& entry : folder.entries) {
        if (entry.listedAsFolder) pending.push_back(JoinPath(next, entry.name));
      }
    } else {
      pending.insert(pending.end(), subfolders.begin(), subfolders.end());
    }
  }
  return true;
}

// Lists one folder and brings the stored state into line with it. On failure the stored entries
// and projects stay, unless the folder is a subfolder that is gone. New subfolders are handed
// back, not walked here.
bool ProjectWatch::ListOne(const std::u16string& path, std::uint64_t now, std::vector<std::u16string>& ready,
                           std::vector<std::u16string>& newSubfolders, std::u16string* problem) {
  const std::u16string key = FolderKey(path);
  FolderListing listing = lister_.List(path);
  if (!listing.problem.empty()) {
    if (problem != nullptr) *problem = listing.problem;
    const auto known = folders_.find(key);
    const bool isWatched = std::any_of(watched_.begin(), watched_.end(),
                                       [&](const Watched& watched) { return FolderKey(watched.path) == key; });
    if (!isWatched) {
      // A subfolder that went away is forgotten (its parent's listing no
      // longer has it); one that cannot be read is said once.
      if (lister_.IsFolder(path)) {
        // Creates the folder's record if there is none, so that the flag has a place to live and
        // the next failure is not reported again. A successful listing clears the flag, and a
        // later failure is news once more.
        Folder& folder = folders_[key];
        pathOfFolder_[key] = path;
        if (!folder.unreadableSaid) report_.SubfolderUnreadable(path, listing.problem);
        folder.unreadableSaid = true;
      } else if (known != folders_.end()) {
        ForgetUnder(path);
      }
    }
    return false;
  }
  std::vector<Entry> entries;
  entries.reserve(listing.entries.size());
  const NameRules& names = lister_.Names();
  for (FolderEntry& listed : listing.entries) {
    Entry entry;
    // The key must be made before the name is moved away on the next line.
    entry.key = names.KeyOf(listed.name);
    entry.name = std::move(listed.name);
    entry.times = listed.times;
    entry.isFolder = listed.isFolder;
    entry.isHidden = listed.isHidden;
    entry.listedAsFolder = listed.isFolder && !listed.isLink && !listed.isHidden;
    entries.push_back(std::move(entry));
  }
  // Judge finds files by binary search on the key, so the entries must be sorted by it.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });

  Folder& folder = folders_[key];
  pathOfFolder_[key] = path;
  folder.unreadableSaid = false;
  // Subfolders: the new ones are walked, the ones gone are forgotten.
  std::set<std::u16string> before;
  for (const Entry& entry : folder.entries) {
    if (entry.listedAsFolder) before.insert(entry.key);
  }
  for (const Entry& entry : entries) {
    if (!entry.listedAsFolder) continue;
    // Erasing does two jobs: a subfolder not found in `before` is new, and what is left at the end
    // is gone. With a and b before and b and c now, c is walked and a is forgotten.
    if (!before.erase(entry.key)) newSubfolders.push_back(JoinPath(path, entry.name));
  }
  for (const Entry& entry : folder.entries) {
    if (before.contains(entry.key)) ForgetUnder(JoinPath(path, entry.name));
  }
  Folder& same = folders_[key];  // ForgetUnder erases only folders below
  // The old entries were needed up to here to find the subfolders that went away. The old project
  // states stay in `same` for Judge to carry over.
  same.entries = std::move(entries);
  Judge(path, same, now, ready);
  return true;
}

// Builds the folder's project states anew from its entries and adds to `ready` those that can be
// converted now. A project that left the folder drops out with its pauses and failures, and starts
// as a new one if it comes back.
void ProjectWatch::Judge(const std::u16string& path, Folder& folder, std::uint64_t now,
                         std::vector<std::u16string>& ready) {
  const NameRules& names = lister_.Names();
  const auto byKey = [](const Entry& entry, std::u16string_view key) { return entry.key < key; };
  std::map<std::u16string, ProjectState> states;
  std::optional<std::uint64_t> check;
  for (const Entry& project : folder.entries) {
    if (project.isFolder || project.isHidden || !IsProjectName(project.name)) continue;
    const std::u16string outputName(FileNameOf(OutputPathFor(project.name)));
    // The inputs: the project and the files of IsProjectInput, all among the
    // entries whose key starts with the project's stem and a ".".
    ProjectFiles files;
    files.project = project.times;
    Signature signature;
    signature.Add(project.times);
    std::vector<std::u16string> inputs{JoinPath(path, project.name)};
    const std::size_t dot = project.key.rfind(u'.');
    // Cuts the key at its last dot: "a.b.x" gives the stem "a.b" and the prefix "a.b.". A key with
    // no dot, or with just a leading one, is used whole.
    const std::u16string stem =
        project.key.substr(0, dot == std::u16string::npos || dot == 0 ? project.key.size() : dot);
    const std::u16string prefix = stem + u'.';
    // Keys with the same start lie side by side in the sorted entries, so the loop begins at the
    // first and stops at the first that differs. This order also keeps the signature the same from
    // one listing to the next.
    for (auto it = std::lower_bound(folder.entries.begin(), folder.entries.end(), prefix, byKey);
         it != folder.entries.end() && it->key.starts_with(prefix); ++it) {
      if (it->isFolder || !IsProjectInput(it->name, project.name, names) ||
          settings_.others.Holds(path, it->name, names)) {
        continue;
      }
      files.companions.push_back(it->times);
      signature.Add(it->times);
      inputs.push_back(JoinPath(path, it->name));
    }
    const auto fileNamed = [&](std::u16string_view name) -> std::optional<FileTimes> {
      const std::u16string key = names.KeyOf(name);
      const auto found = std::lower_bound(folder.entries.begin(), folder.entries.end(), key, byKey);
      // The search answers the first key not below the one wanted, so equality has to be tested. A
      // folder of that name counts as no file.
      if (found == folder.entries.end() || found->key != key || found->isFolder) return std::nullopt;
      return found->times;
    };
    files.output = fileNamed(outputName);
    files.pictureWanted = settings_.pictures;
    if (settings_.pictures) files.picture = fileNamed(PicturePathFor(outputName));

    // The project's state carries over while it stays in the folder.
    ProjectState state;
    if (const auto known = folder.projects.find(project.key); known != folder.projects.end())
      state = known->second;
    else
      state.signature = ~signature.Value();
    // An unchanged signature leaves `quietSince` alone, which is how quiet time adds up over
    // listings. `handedOut` is not touched by a change, so a project is not handed out a second
    // time while it is being converted.
    if (state.signature != signature.Value()) {
      // Changed: whatever it waited for, it is judged afresh.
      state.signature = signature.Value();
      state.quietSince = now;
      state.pausedUntil = 0;
      state.pause = 0;
    }
    const bool failedAsIs = state.failedWith && *state.failedWith == state.signature;
    state.upToDate = IsUpToDate(files);
    state.path = inputs.front();
    state.output = files.output;
    state.picture = files.picture;
    if (!state.handedOut && !failedAsIs && !state.upToDate) {
      // The later of the two waits counts. First seen at 10,000 with a settle time of 30,000, a
      // project is due at 40,000; with a pause until 90,000 it waits for that.
      const std::uint64_t settled = std::max(state.quietSince + settings_.settleMilliseconds, state.pausedUntil);
      if (now < settled) {
        // The probe is asked last, so files are not tried while the project has another reason to
        // wait. One input still being written holds the whole project back.
        check = std::min(check.value_or(settled), settled);
      } else if (std::any_of(inputs.begin(), inputs.end(),
                             [this](const std::u16string& input) { return probe_.WrittenElsewhere(input); })) {
        // Still being written: looked at again a settle time later.
        check = std::min(check.value_or(now + settings_.settleMilliseconds), now + settings_.settleMilliseconds);
      } else {
        // Stays set until Done is called for this project, so the caller owes a Done for each path
        // it gets.
        state.handedOut = true;
        ready.push_back(inputs.front());
      }
    }
    states.emplace(project.key, state);
  }
  folder.projects = std::move(states);
  // One entry for the folder, at the earliest time any of its projects needs. If two settle at
  // 40,000 and 70,000, the check at 40,000 judges both again and then sets the one at 70,000.
  if (check) checks_.emplace(*check, FolderKey(path));
}

// Expects a path as Ready gave it. If the folder or project was forgotten meanwhile, there is no
// state to change and the verdict is empty: no news and no pause.
ProjectWatch::Verdict ProjectWatch::Done(std::u16string_view project, Outcome outcome, std::uint64_t now,
                                         std::u16string_view cause) {
  const std::u16string folderKey = FolderKey(FolderOf(project));
  // Its output, or its failure, changed what the folder holds.
  changed_.insert(folderKey);
  const auto folder = folders_.find(folderKey);
  if (folder == folders_.end()) return {};
  const auto found = folder->second.projects.find(lister_.Names().KeyOf(FileNameOf(project)));
  if (found == folder->second.projects.end()) return {};
  ProjectState& state = found->second;
  state.handedOut = false;
  // Keeps an outage from being booked as the project's own failure, which would hold the project
  // back until its inputs change.
  if (outcome == Outcome::kFailed && !lister_.IsFolder(FolderOf(project))) outcome = Outcome::kFailedElsewhere;
  const auto pauseFor = [&] {
    // With the default settings the pauses are 1, 2, 4, 8, 16 and 32 minutes, then 60, since 64 is
    // over the limit. The inner max keeps a longest pause set below the first one from shortening
    // it.
    state.pause =
        state.pause == 0
            ? settings_.firstPauseMilliseconds
            : std::min(2 * state.pause, std::max(settings_.longestPauseMilliseconds, settings_.firstPauseMilliseconds));
    state.pausedUntil = now + state.pause;
  };
  Verdict verdict;
  switch (outcome) {
    case Outcome::kConverted:
      // Due as it is after its conversion only when its output's times are
      // behind its inputs': the pause keeps it from being converted again
      // and again; it is taken at once when it changes.
      if (state.convertedWith != state.signature) state.pause = 0;
      pauseFor();
      state.convertedWith = state.signature;
      state.failedWith.reset();
      state.causeHash = 0;
      break;
    case Outcome::kFailed:
      // Judge compares this with the current signature, so the project is held back until a change
      // of its inputs makes the two differ.
      state.failedWith = state.signature;
      state.causeHash = 0;
      verdict.news = true;
      break;
    case Outcome::kFailedElsewhere: {
      pauseFor();
      // Setting the lowest bit keeps the hash from being 0, which stands for no cause. The first
      // such failure is therefore news, and the same cause again is not.
      const std::uint64_t causeHash = std::hash<std::u16string_view>{}(cause) | 1;
      verdict = {.news = causeHash != state.causeHash, .paused = true, .pause = state.pause};
      state.causeHash = causeHash;
      break;
    }
    // No pause and no failure are noted: with `handedOut` cleared and its folder marked as
    // changed, the project can be handed out again by the next Ready.
    case Outcome::kNotConverted:
      break;
  }
  return verdict;
}

// Ends the waiting but keeps each project's `pause`, so if the same trouble goes on, the next
// pause is still twice the last.
void ProjectWatch::EndPausesUnder(const std::u16string& path) {
  const std::u16string key = FolderKey(path);
  for (auto it = folders_.lower_bound(key); it != folders_.end() && it->first.starts_with(key); ++it) {
    if (!IsUnder(it->first, key)) continue;
    for (auto& [name, state] : it->second.projects) state.pausedUntil = 0;
  }
}

// Drops the folder and those below it, along with their paths and change marks. Their checks stay
// in `checks_` and do no harm: Ready skips a key that has no path.
void ProjectWatch::ForgetUnder(const std::u16string& path) {
  const std::u16string key = FolderKey(path);
  // Keys that start with the folder's: its own, those under it, and others
  // beside it ("d:\lab2" between "d:\lab" and "d:\lab\x").
  for (auto it = folders_.lower_bound(key); it != folders_.end() && it->first.starts_with(key);) {
    if (!IsUnder(it->first, key)) {
      ++it;
      continue;
    }
    pathOfFolder_.erase(it->first);
    changed_.erase(it->first);
    // The key is read for the two other erasures first, as this one destroys it; `erase` answers
    // the next element, so the loop goes on from there.
    it = folders_.erase(it);
  }
}

// 0 means at once: before the start, or while a folder waits to be listed. UINT64_MAX means that
// nothing is planned, as with no watched folders and no checks. For a lost folder the retry time
// alone counts, because Ready looks at neither its rescan nor its presence time.
std::uint64_t ProjectWatch::NextDue() const {
  if (!started_ || !changed_.empty()) return 0;
  std::uint64_t next = checks_.empty() ? UINT64_MAX : checks_.begin()->first;
  for (const Watched& watched : watched_) {
    next = std::min(next, watched.lost ? watched.retryAt : std::min(watched.nextRescan, watched.nextPresenceCheck));
  }
  return next;
}

// A folder counts as one plus its entries and projects: with 5 entries and 2 projects it adds 8.
// The sum is made by going over all folders at each call.
std::size_t ProjectWatch::Held() const {
  std::size_t held = checks_.size() + changed_.size();
  for (const auto& [key, folder] : folders_) held += 1 + folder.entries.size() + folder.projects.size();
  return held;
}

std::vector<ProjectWatch::Project> ProjectWatch::Projects() const {
  std::vector<Project> projects;
  for (const auto& [key, folder] : folders_) {
    for (const auto& [name, state] : folder.projects)
      projects.push_back({.path = state.path, .upToDate = state.upToDate});
  }
  return projects;
}

// The paths come in the order they were given, without a trailing separator, and as of the last
// Ready, since nothing is asked of the file system here.
std::vector<std::u16string> ProjectWatch::LostFolders() const {
  std::vector<std::u16string> lost;
  for (const Watched& watched : watched_) {
    if (watched.lost) lost.push_back(watched.path);
  }
  return lost;
}
