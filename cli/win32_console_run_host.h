// The conversion run's host for the console: the queue is the command line's
// projects, progress goes to stderr when it is a console (never to a
// redirected stream), each written file and the count go to stdout, and
// Ctrl+C asks the run to stop.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "batch/progress_line.h"
#include "cli/win32_console_text.h"
#include "conversion/conversion_run.h"

struct ConsoleCount {
  // The projects --update left out (none without --update).
  std::optional<int> upToDate;
  // --keep-going: the projects that failed are counted too.
  bool countsFailures = false;
};

class ConsoleRunHost final : public RunHost {
 public:
  explicit ConsoleRunHost(std::vector<std::u16string> queue, ConsoleCount count = {});

  // Set from the console's control handler (another thread).
  static std::atomic<bool>& InterruptFlag();

  const std::vector<std::u16string>& queue() const { return queue_; }
  void ClearProgressLine();
  // After a run ended on an error (--keep-going): the project it failed on
  // leaves the queue and counts as failed, so that the next run goes on
  // with the project after it. False when the run had taken up no project
  // (nothing is skipped then).
  bool SkipFailedProject();
  int failed() const { return failed_; }

  int QueueCount() override { return static_cast<int>(queue_.size()); }
  std::u16string QueueEntry(int index) override { return queue_.at(index); }
  void SelectQueueEntry(int) override {}
  void RemoveQueueEntry(int index) override;

  void ShowProgress() override {}
  void SetProgressRange(std::int32_t maximum) override;
  void SetProgressPosition(std::int32_t position) override;
  void SetStatus(std::u16string_view text) override;
  void ProcessPendingEvents() override {}
  bool StopRequested() override { return InterruptFlag().load(); }
  std::uint64_t NowMilliseconds() override;

  std::unique_ptr<OutputFile> CreateOutput(std::u16string_view path) override;
  bool IsSameFile(std::u16string_view a, std::u16string_view b) override;
  std::string ProjectFileProblem(std::u16string_view project) override;

  void ProjectConverted(std::u16string_view project, std::u16string_view output) override;
  // The count line, from this host's own counts: with --keep-going the run
  // is made of several runs, one after each failed project.
  void ShowCountMessage(std::u16string_view text) override;
  void RequestTermination() override {}

 private:
  std::vector<std::u16string> queue_;
  const int total_;
  const ConsoleCount count_;
  int converted_ = 0;
  int failed_ = 0;
  // The run took up the queue's first entry and has not removed it.
  bool firstTaken_ = false;
  ProgressLine progressLine_;
  ConsoleText out_{ConsoleText::Stream::Output};
  ConsoleText err_{ConsoleText::Stream::Error};
  std::int32_t range_ = 0;
};
