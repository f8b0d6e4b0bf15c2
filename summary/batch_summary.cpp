/*
 * Records one outcome per project while a run goes on, then turns the queue and those outcomes
 * into table rows. The report callbacks store an outcome first and then pass the same call on to
 * the report given to TellTo, if there is one; UpToDate and Crashed store and tell nobody. Rows
 * walks the queue rather than the outcomes, so it lists whatever has been recorded by the time it
 * is called.
 */
#include "summary/batch_summary.h"

#include <set>
#include <utility>

#include "output/output_path.h"
#include "summary/summary_rows.h"
#include "text/decimal_utf16.h"
#include "text/utf8.h"

BatchSummary::BatchSummary(std::vector<std::u16string> projects, FiguresCache cache)
    : projects_(std::move(projects)), cache_(std::move(cache)) {}

void BatchSummary::Set(std::u16string_view project, SummaryStatus status, std::u16string message) {
  // Replaces the whole outcome, so figures and file facts stored earlier by UpToDate are dropped
  // and Rows takes its other branch.
  outcomes_.insert_or_assign(std::u16string(project), Outcome{.status = status, .message = std::move(message)});
}

void BatchSummary::UpToDate(std::u16string_view project, SummaryFigures figures, SummaryFiles::Facts text) {
  outcomes_.insert_or_assign(
      std::u16string(project),
      Outcome{
          .status = SummaryStatus::UpToDate, .message = {}, .figures = std::move(figures), .text = std::move(text)});
}

void BatchSummary::Crashed(const ProjectFailure& failure) {
  Set(failure.project, SummaryStatus::Crashed, failure.text);
}

void BatchSummary::Converted(std::u16string_view project, const ConvertedOutputs& outputs) {
  if (outputs.pictureError.empty()) {
    Set(project, SummaryStatus::Converted, {});
  } else {
    // Counts as failed on the page, although the pass's own report is still told Converted below.
    Set(project, SummaryStatus::Failed, u"The picture could not be written: " + U16FromUtf8(outputs.pictureError));
  }
  if (report_ != nullptr) report_->Converted(project, outputs);
}

void BatchSummary::Failed(const ProjectFailure& failure) {
  Set(failure.project, SummaryStatus::Failed, failure.text);
  if (report_ != nullptr) report_->Failed(failure);
}

void BatchSummary::StoppedOnMode(std::u16string_view project, std::int32_t mode, std::size_t after,
                                 std::u16string_view unremoved) {
  Set(project, SummaryStatus::Stopped,
      u"Its mode is " + DecimalUtf16(mode) + u": the acquisition has not finished it; the run ended there.");
  if (report_ != nullptr) report_->StoppedOnMode(project, mode, after, unremoved);
}

void BatchSummary::Interrupted(std::u16string_view project, std::u16string_view unremoved) {
  // An empty project means that none was in hand: no outcome is stored, but the report is still
  // told.
  if (!project.empty()) Set(project, SummaryStatus::Stopped, u"Interrupted while it was converted.");
  if (report_ != nullptr) report_->Interrupted(project, unremoved);
}

std::vector<SummaryRow> BatchSummary::Rows(SummaryFiles& files) {
  std::vector<SummaryRow> rows;
  std::set<std::u16string_view> listed;
  for (const std::u16string& project : projects_) {
    // A queue of A, B, A gives the rows A, B. The set holds views into projects_, which must not
    // change during the loop.
    if (!listed.insert(project).second) continue;
    const auto found = outcomes_.find(project);
    if (found == outcomes_.end()) {
      rows.push_back(SummaryRowOf(project, SummaryStatus::Stopped, kNotTakenUp, files, &cache_));
    } else if (found->second.figures) {  // up to date: all known from the --update check
      SummaryRow& row = rows.emplace_back();
      row.project = project;
      row.status = found->second.status;
      row.text = OutputPathFor(project);
      row.textSize = found->second.text.size;
      row.textTime = found->second.text.written;
      row.picture = PicturePathFor(row.text);
      // Copied, not moved, so that Rows can be called again.
      row.figures = found->second.figures;
    } else {
      rows.push_back(SummaryRowOf(project, found->second.status, found->second.message, files, &cache_));
    }
  }
  return rows;
}
