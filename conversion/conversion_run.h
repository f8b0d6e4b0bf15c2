// The conversion run: works through the queue from its first entry, converts
// each project into a Channel Text File beside it, and reports the count.
// One implementation serves the main window and the console converter; each
// supplies a RunHost.
//
// (Initial interface; the run's implementation may refine it.)
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "conversion/output_file.h"

class AnsiCodePage;
class CoreLibrary;

class RunHost {
 public:
  virtual ~RunHost() = default;

  // The queue: entries are paths, the first is the next to convert.
  virtual int QueueCount() = 0;
  virtual std::u16string QueueEntry(int index) = 0;
  virtual void SelectQueueEntry(int index) = 0;  // highlight; others keep their state
  virtual void RemoveQueueEntry(int index) = 0;

  // What the user sees during a run.
  virtual void ShowProgress() = 0;
  virtual void SetProgressRange(std::int32_t maximum) = 0;
  virtual void SetProgressPosition(std::int32_t position) = 0;
  virtual void SetStatus(std::u16string_view text) = 0;
  // Lets pending window events through; the run calls it by time, not per point.
  virtual void ProcessPendingEvents() = 0;
  // True once the user closed the window (or interrupted the console run).
  virtual bool StopRequested() = 0;
  // A cheap monotonic clock in milliseconds.
  virtual std::uint64_t NowMilliseconds() = 0;

  // Files.
  virtual std::unique_ptr<OutputFile> CreateOutput(std::u16string_view path) = 0;
  virtual bool IsSameFile(std::u16string_view a, std::u16string_view b) = 0;
};
