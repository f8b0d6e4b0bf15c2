/*
 * Turns what the watch loop tells of each project into the rows of a summary page. Outcome keeps
 * the latest result under the project's path; Write later joins those results with the listing it
 * is given, one row for each project, and hands the rows to WriteSummary. Results and picture
 * figures last between writes, and are dropped once their project is no longer listed.
 */
#include "watch/watch_summary.h"

#include <set>
#include <utility>

#include "output/output_error.h"
#include "output/output_path.h"
#include "summary/summary_rows.h"
#include "text/decimal_utf16.h"
#include "text/utf8.h"

// The files object is held by reference, so it must outlive this one.
WatchSummary::WatchSummary(std::u16string page, SummaryFiles& files,
                           std::function<void(std::u16string_view, std::u16string_view)> failed,
                           std::function<void(std::u16string_view)> writtenAgain)
    : page_(std::move(page)), files_(files), failed_(std::move(failed)), writtenAgain_(std::move(writtenAgain)) {}

void WatchSummary::Outcome(const WatchOutcome& outcome) {
  Told told;
  switch (outcome.kind) {
    case WatchOutcome::Kind::kConverted:
      if (outcome.outputs.pictureError.empty()) {
        told.status = SummaryStatus::Converted;
      } else {
        told.status = SummaryStatus::Failed;
        told.message = u"The picture could not be written: " + U16FromUtf8(outcome.outputs.pictureError);
      }
      break;
    case WatchOutcome::Kind::kFailed:
    case WatchOutcome::Kind::kConverterEnded:
      told.status = SummaryStatus::Failed;
      told.message = outcome.failure.text;
      break;
    case WatchOutcome::Kind::kCrashed:
      told.status = SummaryStatus::Crashed;
      told.message = outcome.failure.text;
      break;
    case WatchOutcome::Kind::kUnfinished:
      told.status = SummaryStatus::Waiting;
      told.message = u"Its mode is " + DecimalUtf16(outcome.mode) +
                     u": the acquisition has not finished it; it is converted once it changes.";
      break;
    case WatchOutcome::Kind::kNotConverted:
      // Returning here skips the store below, so a project told as failed earlier keeps that
      // status and message.
      return;  // handed out again: as it was
  }
  told_.insert_or_assign(outcome.project, std::move(told));
}

SummaryRow WatchSummary::RowOf(const ProjectWatch::Project& project) {
  // The listing alone decides when nothing was told, or when the project was converted and is no
  // longer up to date: told Converted with upToDate false gives Waiting. A told failure wins even
  // over upToDate.
  SummaryStatus status = project.upToDate ? SummaryStatus::UpToDate : SummaryStatus::Waiting;
  std::u16string message;
  if (const auto told = told_.find(project.path); told != told_.end()) {
    // A project converted that changed since waits for its next conversion.
    if (told->second.status != SummaryStatus::Converted || project.upToDate) {
      status = told->second.status;
      message = told->second.message;
    }
  }
  // Everything but the figures from the folder's listing; the figures of a
  // picture read once for each of its versions.
  SummaryRow row;
  row.project = project.path;
  row.status = status;
  row.message = std::move(message);
  row.text = OutputPathFor(project.path);
  if (project.output) {
    row.textSize = project.output->size;
    row.textTime = files_.LocalTime(project.output->written);
  }
  if (!project.picture) {
    // Forgetting the figures makes a picture that comes back be read anew, even with the same size
    // and time.
    figures_.erase(project.path);
    return row;
  }
  row.picture = PicturePathFor(row.text);
  Figures& cached = figures_[project.path];
  // A new entry has size and time 0, so `read` is what tells it from a picture already read.
  if (!cached.read || cached.size != project.picture->size || cached.written != project.picture->written) {
    cached = {.read = true,
              .size = project.picture->size,
              .written = project.picture->written,
              .figures = PictureFigures(files_, row.picture)};
  }
  row.figures = cached.figures;
  return row;
}

void WatchSummary::Write(const std::vector<ProjectWatch::Project>& projects) {
  std::vector<SummaryRow> rows;
  rows.reserve(projects.size());
  // These views point into the paths of `projects`, which outlives the set.
  std::set<std::u16string_view> listed;
  for (const ProjectWatch::Project& project : projects) {
    rows.push_back(RowOf(project));
    listed.insert(project.path);
  }
  // Projects gone from the folders leave the page, and the watch's memory.
  std::erase_if(told_, [&](const auto& entry) { return !listed.contains(entry.first); });
  std::erase_if(figures_, [&](const auto& entry) { return !listed.contains(entry.first); });

  std::u16string failedPath;
  try {
    WriteSummary(rows, page_, files_, failedPath);
  } catch (const OutputError& e) {
    // The code is part of the text compared, so the same message with another code is said again.
    const std::u16string text = U16FromUtf8(e.what()) + u" (code " + DecimalUtf16(e.code()) + u")";
    if (text != lastFailure_) {
      lastFailure_ = text;
      failed_(failedPath, text);
    }
    return;
  }
  // A remembered cause means the last write failed: after two equal failures and two successes,
  // failed_ and writtenAgain_ have each been called once.
  if (!lastFailure_.empty()) {
    lastFailure_.clear();
    writtenAgain_(page_);
  }
}
