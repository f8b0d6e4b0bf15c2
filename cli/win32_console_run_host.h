// The conversion run's host for the console, for one pass: progress goes to
// stderr when it is a console (never to a redirected stream), the files are
// the system's, and a stop request (Ctrl+C, the session ending) stops the
// run at its next point.
#pragma once

#include <functional>
#include <string>

#include "batch/progress_line.h"
#include "cli/win32_console_stop.h"
#include "cli/win32_console_text.h"
#include "conversion/conversion_run.h"

class ConsoleRunHost final : public RunHost {
 public:
  // `total`: the projects of the pass, for the progress line's "[3/120]".
  ConsoleRunHost(const ConsoleStop& stop, int total) : stop_(stop), total_(total) {}

  // Before anything else is written to stderr or stdout.
  void ClearProgressLine();
  // For the watch's converter: `progress` is told as the run goes on, and
  // `stopAsked` is asked as the stop request is.
  void ForWatch(std::function<void()> progress, std::function<bool()> stopAsked) {
    progress_ = std::move(progress);
    stopAsked_ = std::move(stopAsked);
  }

  void ShowProgress() override {}
  void SetProgressRange(std::int32_t maximum) override;
  void SetProgressPosition(std::int32_t position) override;
  // The run sets the status as it takes up the next project.
  void SetStatus(std::u16string_view text) override;
  void ProcessPendingEvents() override {}
  bool StopRequested() override { return stop_.Requested() || (stopAsked_ && stopAsked_()); }
  std::uint64_t NowMilliseconds() override;

  std::unique_ptr<OutputFile> CreateOutput(std::u16string_view path) override;
  bool IsSameFile(std::u16string_view a, std::u16string_view b) override;
  std::string ProjectFileProblem(std::u16string_view project) override;
  std::string EncodePicture(MapPictureResult& picture) override;

 private:
  const ConsoleStop& stop_;
  const int total_;
  int place_ = 0;  // of the project being converted, from 1
  ProgressLine progressLine_;
  ConsoleText err_{ConsoleText::Stream::Error};
  std::int32_t range_ = 0;
  std::function<void()> progress_;
  std::function<bool()> stopAsked_;
};
