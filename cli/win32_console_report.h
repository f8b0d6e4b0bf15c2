// What a pass of the console converter tells, as the console shows it: each
// written file on stdout ("Wrote PATH"), each failure and an early end on
// stderr, the progress line cleared before anything is written.
#pragma once

#include "batch/batch_pass.h"
#include "cli/win32_console_run_host.h"
#include "cli/win32_console_text.h"

class ConsoleReport final : public BatchReport {
 public:
  ConsoleReport(ConsoleRunHost& host, ConsoleText& out, ConsoleText& err) : host_(host), out_(out), err_(err) {}

  void Converted(std::u16string_view project, const ConvertedOutputs& outputs) override;
  void Failed(const ProjectFailure& failure) override;
  void StoppedOnMode(std::u16string_view project, std::int32_t mode, std::size_t after,
                     std::u16string_view unremoved) override;
  void Interrupted(std::u16string_view project, std::u16string_view unremoved) override;

 private:
  ConsoleRunHost& host_;
  ConsoleText& out_;
  ConsoleText& err_;
};
