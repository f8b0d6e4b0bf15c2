#include "conversion/conversion_run.h"

#include <string>

#include "conversion/channel_text_writer.h"
#include "conversion/decimal_utf16.h"
#include "conversion/output_path.h"
#include "conversion/progress.h"
#include "conversion/project_error.h"
#include "conversion/utf8.h"
#include "conversion/worker_pool.h"

namespace {

// Window work costs tens to hundreds of microseconds under some systems, so
// the bar and the event queue are served by time, not per point.
constexpr std::uint64_t kEventIntervalMilliseconds = 15;

std::string Quoted(std::u16string_view path) { return "\"" + Utf8FromUtf16(path) + "\""; }

// The run's progress receiver for one project: counts points, and shows the
// position and lets events through when enough time has passed.
class RunProgress final : public ConversionProgress {
 public:
  RunProgress(RunHost& host, std::u16string_view project) : host_(host), project_(project) {}

  void BeginPoints(std::int64_t total) override {
    if (total < 0) {
      throw ProjectError(project_, "The project " + Quoted(project_) + " has a map of " + std::to_string(total) +
                                       " points (one of XCells and YCells is negative).");
    }
    // Ceiling division keeps the scaled range within the bar's limit.
    scale_ = total > kProgressBarLimit ? (total + kProgressBarLimit - 1) / kProgressBarLimit : 1;
    points_ = 0;
    begun_ = true;
    host_.SetProgressRange(static_cast<std::int32_t>(total / scale_));
    host_.SetProgressPosition(0);
    lastEvents_ = host_.NowMilliseconds();
  }

  bool StepPoint() override {
    ++points_;
    const std::uint64_t now = host_.NowMilliseconds();
    if (now - lastEvents_ < kEventIntervalMilliseconds) return true;
    lastEvents_ = now;
    ShowPosition();
    host_.ProcessPendingEvents();
    return !host_.StopRequested();
  }

  // The exact position, for when the run stops on this project.
  void ShowPosition() {
    if (begun_) host_.SetProgressPosition(static_cast<std::int32_t>(points_ / scale_));
  }

 private:
  RunHost& host_;
  std::u16string_view project_;
  bool begun_ = false;
  std::int64_t scale_ = 1;
  std::int64_t points_ = 0;
  std::uint64_t lastEvents_ = 0;
};

// Clears the run's flags however Run() is left.
class RunningFlags {
 public:
  RunningFlags(bool& running, bool& converting) : running_(running), converting_(converting) { running_ = true; }
  ~RunningFlags() { running_ = converting_ = false; }

 private:
  bool& running_;
  bool& converting_;
};

}  // namespace

std::u16string CountMessage(std::int32_t count) { return DecimalUtf16(count) + u" file(s) converted"; }

ConversionRun::ConversionRun(CoreLibrary& library, const AnsiCodePage& codePage, int threads)
    : library_(library), codePage_(codePage), threads_(threads) {}

RunSummary ConversionRun::Run(RunHost& host) {
  if (running_) return {};
  const RunningFlags flags(running_, converting_);
  // Zero-filled once per run, then reused for every project and phase.
  const auto buffers = std::make_unique<RunBuffers>();
  // The workers (started when a map first needs them) end with the run.
  std::unique_ptr<WorkerPool> workers = threads_ > 1 ? std::make_unique<WorkerPool>(threads_) : nullptr;
  const PointFormatting formatting{.workers = workers.get()};
  RunSummary summary;
  summary.ending = RunSummary::Ending::QueueEmpty;

  host.ShowProgress();
  while (host.QueueCount() > 0) {
    if (host.StopRequested()) {
      summary.ending = RunSummary::Ending::Interrupted;
      break;
    }
    host.SelectQueueEntry(0);
    currentProject_ = host.QueueEntry(0);
    host.SetStatus(u"Processing " + currentProject_);

    const std::u16string outputPath = OutputPathFor(currentProject_);
    if (host.IsSameFile(currentProject_, outputPath)) {
      throw ProjectError(currentProject_, "The output file of the project " + Quoted(currentProject_) +
                                              " would be the project itself; it is not converted.");
    }
    const std::unique_ptr<OutputFile> output = host.CreateOutput(outputPath);
    converting_ = true;
    RunProgress progress(host, currentProject_);
    ConvertOutcome outcome{};
    try {
      outcome = ConvertProject(currentProject_, output->Text(), progress, library_, codePage_, *buffers, formatting);
      // Closed before the entry is removed and counted: a file whose last
      // bytes cannot be written is not a converted project.
      if (outcome.result == ConvertResult::Converted) output->Close();
    } catch (...) {
      output->Abandon();
      progress.ShowPosition();
      throw;
    }
    if (outcome.result != ConvertResult::Converted) {
      // An incomplete file that looks like a result is worse than none.
      output->Abandon();
      progress.ShowPosition();
      summary.project = currentProject_;
      if (outcome.result == ConvertResult::StopRun) {
        summary.ending = RunSummary::Ending::StoppedOnMode;
        summary.projectMode = outcome.projectMode;
      } else {
        summary.ending = RunSummary::Ending::Interrupted;
      }
      break;
    }
    host.RemoveQueueEntry(0);
    converting_ = false;
    host.SetProgressPosition(0);
    ++summary.converted;
    host.ProjectConverted(currentProject_, outputPath);
  }
  converting_ = false;

  if (summary.ending != RunSummary::Ending::Interrupted) host.ShowCountMessage(CountMessage(summary.converted));
  host.RequestTermination();
  return summary;
}
