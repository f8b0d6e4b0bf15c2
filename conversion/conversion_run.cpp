#include "conversion/conversion_run.h"

#include <optional>
#include <stdexcept>
#include <string>

#include "conversion/channel_text_writer.h"
#include "conversion/map_picture_of.h"
#include "conversion/progress.h"
#include "conversion/project_error.h"
#include "conversion/worker_pool.h"
#include "output/output_error.h"
#include "output/output_path.h"
#include "text/decimal_utf16.h"
#include "text/path_parts.h"
#include "text/utf8.h"

namespace {

// Window work costs tens to hundreds of microseconds under some systems, so
// the bar and the event queue are served by time, not per point.
constexpr std::uint64_t kEventIntervalMilliseconds = 15;

std::string Quoted(std::u16string_view path) { return "\"" + Utf8FromUtf16(path) + "\""; }

// The run's progress receiver for one project: counts points, and shows the
// position and lets events through when enough time has passed.
class RunProgress final : public ConversionProgress {
 public:
  RunProgress(RunHost& host, std::u16string_view project)
      : host_(host), project_(project), lastEvents_(host.NowMilliseconds()) {}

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

  bool StepPhase() override { return ServeTheHost(); }

  bool StepPoint() override {
    ++points_;
    return ServeTheHost();
  }

  // The exact position, for when the run stops on this project.
  void ShowPosition() {
    if (begun_) host_.SetProgressPosition(static_cast<std::int32_t>(points_ / scale_));
  }

 private:
  // Shows the position and lets events through once enough time has passed
  // since the last round of events ended; false when the run must stop. The
  // interval counts from the end of a round: on a slow screen (a remote
  // session, an emulator, a busy machine) one round may take longer than the
  // interval, and the points between rounds must still run at full speed.
  bool ServeTheHost() {
    if (host_.NowMilliseconds() - lastEvents_ < kEventIntervalMilliseconds) return true;
    ShowPosition();
    host_.ProcessPendingEvents();
    lastEvents_ = host_.NowMilliseconds();
    return !host_.StopRequested();
  }

  RunHost& host_;
  std::u16string_view project_;
  bool begun_ = false;
  std::int64_t scale_ = 1;
  std::int64_t points_ = 0;
  std::uint64_t lastEvents_;
};

// Clears the run's flags and lets go of its outputs however Run() is left.
class RunningFlags {
 public:
  RunningFlags(bool& running, bool& converting, std::unique_ptr<OutputFile>& output,
               std::unique_ptr<OutputFile>& picture)
      : running_(running), converting_(converting), output_(output), picture_(picture) {
    running_ = true;
  }
  ~RunningFlags() {
    running_ = converting_ = false;
    picture_.reset();
    output_.reset();
  }

 private:
  bool& running_;
  bool& converting_;
  std::unique_ptr<OutputFile>& output_;
  std::unique_ptr<OutputFile>& picture_;
};

// What the user is told of an error writing a picture: its text, the
// system's code, and what the code means there.
std::string PictureErrorText(const std::exception& error) {
  std::string text = error.what();
  if (const auto* outputError = dynamic_cast<const OutputError*>(&error)) {
    text += " (code " + std::to_string(outputError->code()) + ")";
    if (!outputError->detail().empty()) text += " " + outputError->detail();
  }
  return text;
}

}  // namespace

std::u16string CountMessage(std::int32_t count) { return DecimalUtf16(count) + u" file(s) converted"; }

std::u16string UnremovedOutputMessage(const UnremovedOutput& output) {
  const std::u16string code = DecimalUtf16(output.code);
  return u"The incomplete output " + output.path + u" could " +
         (output.emptied ? u"not be removed (code " + code + u"); it is empty."
                         : u"neither be removed (code " + code + u") nor emptied; it is incomplete.");
}

ConversionRun::ConversionRun(CoreLibrary& library, const AnsiCodePage& codePage, int threads)
    : library_(library), codePage_(codePage), threads_(threads) {}

std::string RunHost::EncodePicture(MapPictureResult&) {
  throw std::runtime_error("This program cannot write pictures");
}

void ConversionRun::AbandonOutput() noexcept {
  // The picture's file goes with the text file, whatever becomes of it.
  if (picture_ != nullptr) picture_->Abandon();
  picture_.reset();
  const AbandonResult result = output_->Abandon();
  if (!result.removed) {
    try {
      unremoved_ = UnremovedOutput{output_->PathWritten(), result.code, result.emptied};
    } catch (...) {
      // No memory left to tell it: the file is still left empty.
    }
  }
}

void ConversionRun::EncodePicture(MapPictureOf& picture, RunHost& host, ConvertedOutputs& outputs) {
  try {
    MapPictureResult result = picture.Finish();
    const std::string bytes = host.EncodePicture(result);
    picture_->Text().Write(bytes);
  } catch (const std::exception& error) {
    outputs.pictureError = PictureErrorText(error);
    picture_->Abandon();
    picture_.reset();
  }
}

void ConversionRun::PlacePicture(ConvertedOutputs& outputs) {
  if (picture_ == nullptr) return;
  try {
    picture_->Close();
  } catch (const std::exception& error) {
    outputs.pictureError = PictureErrorText(error);
    picture_->Abandon();
  }
  picture_.reset();
}

void ConversionRun::AbandonOutputNow() noexcept {
  if (output_ != nullptr) AbandonOutput();
}

RunSummary ConversionRun::Run(RunQueue& queue, RunHost& host) {
  if (running_) return {};
  const RunningFlags flags(running_, converting_, output_, picture_);
  unremoved_.reset();
  // Made once per run and reused; the writer zero-fills each record before
  // the library fills it.
  const auto buffers = std::make_unique<RunBuffers>();
  // The workers (started when a map first needs them) end with the run; the
  // run's thread formats with them.
  std::unique_ptr<WorkerPool> workers = threads_ > 1 ? std::make_unique<WorkerPool>(threads_ - 1) : nullptr;
  RunTimes times;
  const PointFormatting formatting{.workers = workers.get(), .times = &times};
  RunSummary summary;
  summary.ending = RunSummary::Ending::QueueEmpty;

  host.ShowProgress();
  while (queue.Count() > 0) {
    if (host.StopRequested()) {
      summary.ending = RunSummary::Ending::Interrupted;
      break;
    }
    queue.SelectFirst();
    currentProject_ = queue.First();
    host.SetStatus(u"Processing " + currentProject_);

    const std::u16string outputPath = OutputPathFor(currentProject_);
    if (host.IsSameFile(currentProject_, outputPath)) {
      throw ProjectError(currentProject_, "The output file of the project " + Quoted(currentProject_) +
                                              " would be the project itself; it is not converted.");
    }
    output_ = host.CreateOutput(outputPath);
    ConvertedOutputs outputs{.text = outputPath, .picture = {}, .pictureError = {}};
    times = RunTimes{};
    // The picture's file is made with the text file's; when it cannot be,
    // the text file is written all the same, and the cause told with it.
    std::optional<MapPictureOf> picture;
    if (pictures_) {
      outputs.picture = PicturePathFor(outputPath);
      try {
        picture_ = host.CreateOutput(outputs.picture);
        picture.emplace(std::u16string(FileNameOf(currentProject_)), codePage_);
      } catch (const std::exception& error) {
        outputs.pictureError = PictureErrorText(error);
      }
    }
    converting_ = true;
    RunProgress progress(host, currentProject_);
    ConvertOutcome outcome{};
    try {
      outcome = ConvertProject(currentProject_, output_->Text(), progress, library_, codePage_, *buffers, formatting,
                               picture ? &*picture : nullptr);
      // The picture is encoded before either file is put in place, and a stop
      // asked for meanwhile (the window closed) still leaves both as they
      // were: a stopped conversion changes nothing.
      if (outcome.result == ConvertResult::Converted && picture_ != nullptr) {
        const RunClock::time_point drawing = RunClock::now();
        EncodePicture(*picture, host, outputs);
        times.picture = SecondsBetween(drawing, RunClock::now());
        host.ProcessPendingEvents();
        if (host.StopRequested()) outcome.result = ConvertResult::Interrupted;
      }
      // Closed before the entry is removed and counted: a file whose last
      // bytes cannot be written is not a converted project.
      if (outcome.result == ConvertResult::Converted) {
        const RunClock::time_point closing = RunClock::now();
        output_->Close();
        times.flush = SecondsBetween(closing, RunClock::now());
      }
    } catch (const ProjectOpenError&) {
      AbandonOutput();
      progress.ShowPosition();
      // Where the program can tell, the error says what is wrong with the
      // project file itself rather than only that the library refused it.
      const std::string problem = host.ProjectFileProblem(currentProject_);
      if (problem.empty()) throw;
      throw ProjectError(currentProject_, problem);
    } catch (...) {
      AbandonOutput();
      progress.ShowPosition();
      throw;
    }
    if (outcome.result != ConvertResult::Converted) {
      // The output keeps what it held.
      AbandonOutput();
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
    output_.reset();
    PlacePicture(outputs);
    if (timed_) outputs.times = times;
    queue.RemoveConverted(outputs);
    converting_ = false;
    host.SetProgressPosition(0);
    ++summary.converted;
  }
  converting_ = false;
  return summary;
}
