// What a run of the console converter made of each project it queued, for
// its summary page: told by the batch pass as it goes (it stands between the
// pass and the pass's own report, which it passes everything on to), by the
// --update check before it, and by the crash guard. A project the run never
// took up (the run ended before it) is stopped.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_pass.h"
#include "summary/figures_cache.h"
#include "summary/summary_files.h"
#include "summary/summary_row.h"

class BatchSummary final : public BatchReport {
 public:
  // `projects`: the run's queue in its order, those --update leaves out
  // among them.
  // `cache`: the figures the previous summary kept.
  explicit BatchSummary(std::vector<std::u16string> projects, FiguresCache cache = {});
  // The pass's own report, told everything the pass tells.
  void TellTo(BatchReport& report) { report_ = &report; }

  // Left out by --update, with the figures its picture carries and its
  // .ctf file's size and time as its folder's listing gave them (so that
  // nothing more is asked of the file system for it).
  void UpToDate(std::u16string_view project, SummaryFigures figures, SummaryFiles::Facts text);
  // The core library crashed on `failure.project`: the run ends there.
  void Crashed(const ProjectFailure& failure);

  void Converted(std::u16string_view project, const ConvertedOutputs& outputs) override;
  void Failed(const ProjectFailure& failure) override;
  void StoppedOnMode(std::u16string_view project, std::int32_t mode, std::size_t after,
                     std::u16string_view unremoved) override;
  void Interrupted(std::u16string_view project, std::u16string_view unremoved) override;

  // The rows, in the queue's order (a project queued twice once), with
  // their files as they are now; their figures kept in Cache().
  std::vector<SummaryRow> Rows(SummaryFiles& files);

  // The figures known and kept, for the --update check and the next run.
  FiguresCache& Cache() { return cache_; }

 private:
  struct Outcome {
    SummaryStatus status = SummaryStatus::Stopped;
    std::u16string message;
    std::optional<SummaryFigures> figures{};  // of a project up to date
    SummaryFiles::Facts text{};               // the same
  };
  void Set(std::u16string_view project, SummaryStatus status, std::u16string message);

  std::vector<std::u16string> projects_;
  BatchReport* report_ = nullptr;
  std::map<std::u16string, Outcome, std::less<>> outcomes_;
  FiguresCache cache_;
};

// The text of a project the run never took up.
inline constexpr char16_t kNotTakenUp[] = u"Not converted: the run ended before it.";
