// What the watch tells, as the console shows it: every line starts with the
// local date and time ("2026-12-16 23:10:05 "); written files, the folders
// and their outages on stdout, failures on stderr.
#pragma once

#include "cli/win32_console_text.h"
#include "watch/watch_loop.h"

class ConsoleWatchReport final : public WatchReport {
 public:
  ConsoleWatchReport(ConsoleText& out, ConsoleText& err) : out_(out), err_(err) {}

  void Started(const std::vector<std::u16string>& folders, const WatchSettings& settings) override;
  void NoNotifications(std::u16string_view folder) override;
  void Converted(std::u16string_view project, const ConvertedOutputs& outputs) override;
  void Failed(const ProjectFailure& failure) override;
  void FailedElsewhere(const ProjectFailure& failure, std::uint64_t pauseMilliseconds) override;
  void ConverterEnded(std::u16string_view text, std::uint64_t pauseMilliseconds) override;
  void Crashed(const ProjectFailure& failure) override;
  void Unfinished(std::u16string_view project, std::int32_t mode) override;
  void FolderLost(std::u16string_view folder, std::u16string_view problem) override;
  void FolderBack(std::u16string_view folder) override;
  void SubfolderUnreadable(std::u16string_view folder, std::u16string_view problem) override;
  // The end: that it stopped, then the count line.
  // The summary page (or its CSV, `path`) could not be written: said once
  // for each cause; written again after that.
  void SummaryNotWritten(std::u16string_view path, std::u16string_view text);
  void SummaryWrittenAgain(std::u16string_view page);
  void Stopped(const WatchCounts& counts);

 private:
  void Line(ConsoleText& stream, std::u16string_view text);
  void FailureLines(std::u16string_view first, const ProjectFailure& failure);

  ConsoleText& out_;
  ConsoleText& err_;
  std::uint64_t rescanSeconds_ = 0;
};
