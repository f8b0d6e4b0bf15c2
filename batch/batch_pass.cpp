/*
 * Drives the conversion run over a queue of projects and turns what happens into report calls and
 * a final result. The run pulls projects through the RunQueue overrides, and a successful one
 * leaves the queue in RemoveConverted. An exception comes back to Run, which takes the failed
 * project off itself and may start the run again on the rest. The counters and the queue stay
 * readable while a pass is under way.
 */
#include "batch/batch_pass.h"

#include "output/output_error.h"
#include "output/output_path.h"
#include "text/decimal_utf16.h"
#include "text/utf8.h"

ProjectFailure FailureOf(const std::exception& error, std::u16string_view project,
                         const std::optional<UnremovedOutput>& unremoved) {
  ProjectFailure failure;
  failure.project = project;
  failure.text = U16FromUtf8(error.what());
  if (const auto* outputError = dynamic_cast<const OutputError*>(&error)) {
    failure.text += u" (code " + DecimalUtf16(outputError->code()) + u")";
    if (!project.empty()) failure.output = OutputPathFor(project);
    failure.detail = U16FromUtf8(outputError->detail());
  }
  if (unremoved) failure.unremoved = UnremovedOutputMessage(*unremoved);
  return failure;
}

ProjectFailure CrashFailureOf(const RunCrash& crash, const std::optional<UnremovedOutput>& unremoved) {
  ProjectFailure failure;
  failure.project = crash.project;
  failure.text = U16FromUtf8(RunCrashText(crash));
  if (unremoved) failure.unremoved = UnremovedOutputMessage(*unremoved);
  return failure;
}

BatchPass::BatchPass(ConversionRun& run, RunHost& host, BatchReport& report, bool keepGoing)
    : run_(run), host_(host), report_(report), keepGoing_(keepGoing) {}

void BatchPass::RemoveConverted(const ConvertedOutputs& outputs) {
  // Taken out of the queue before the pop, as the report below still needs the path.
  const std::u16string project = std::move(queue_.front());
  queue_.pop_front();
  firstTaken_ = false;
  if (outputs.pictureError.empty()) {
    ++converted_;
  } else {
    ++failed_;
    // From here Count() answers 0, so the run finds nothing more to do although projects may still
    // be queued; Run then turns the empty queue into Failed.
    pictureEnded_ = !keepGoing_;
  }
  report_.Converted(project, outputs);
}

std::u16string BatchPass::UnremovedText() const {
  return run_.Unremoved() ? UnremovedOutputMessage(*run_.Unremoved()) : std::u16string();
}

BatchResult BatchPass::Run(std::vector<std::u16string> projects) {
  queue_.assign(std::make_move_iterator(projects.begin()), std::make_move_iterator(projects.end()));
  firstTaken_ = false;
  converted_ = failed_ = 0;
  pictureEnded_ = false;
  BatchResult result;
  for (;;) {
    RunSummary summary;
    try {
      summary = run_.Run(*this, host_);
    } catch (const std::exception& error) {
      // An error before the run took up a project (none is thrown there
      // today) would only come again: it is not passed over.
      const bool ofAProject = firstTaken_;
      // Reported before the pop below, while the front entry is still the failed project.
      report_.Failed(FailureOf(error, ofAProject ? queue_.front() : std::u16string(), run_.Unremoved()));
      if (ofAProject) {
        // Without this pop the next round would take up the same project again.
        queue_.pop_front();
        firstTaken_ = false;
        ++failed_;
      }
      if (keepGoing_ && ofAProject) continue;
      result.ending = BatchResult::Ending::Failed;
      break;
    }
    switch (summary.ending) {
      case RunSummary::Ending::StoppedOnMode:
        result.ending = BatchResult::Ending::StoppedOnMode;
        // The stopping project is still at the front, so 5 queued entries give 4 after it; the
        // empty check keeps the unsigned size from wrapping.
        report_.StoppedOnMode(summary.project, summary.projectMode, queue_.empty() ? 0 : queue_.size() - 1,
                              UnremovedText());
        break;
      case RunSummary::Ending::Interrupted:
        result.ending = BatchResult::Ending::Interrupted;
        report_.Interrupted(summary.project, UnremovedText());
        break;
      case RunSummary::Ending::QueueEmpty:
        if (pictureEnded_) result.ending = BatchResult::Ending::Failed;
        break;
      case RunSummary::Ending::AlreadyRunning:
        break;
    }
    // Only the `continue` after a failure starts another round.
    break;
  }
  result.converted = converted_;
  result.failed = failed_;
  return result;
}

std::u16string CountLine(int converted, std::optional<int> upToDate, std::optional<int> failed) {
  std::u16string line = CountMessage(converted);
  // A count of 0 is still written (", 0 up to date"); only an absent one is left out.
  if (upToDate) line += u", " + DecimalUtf16(*upToDate) + u" up to date";
  if (failed) line += u", " + DecimalUtf16(*failed) + u" failed";
  return line;
}
