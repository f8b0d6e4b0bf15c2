// One pass of the console converter over a list of projects: the conversion
// run over the pass's own queue, started again after each project that fails
// when the batch goes on past failures (--keep-going), and what it tells as
// it goes (a BatchReport: the console's lines, or the lines the watch reads
// from the converter it starts). A plain run drives one pass; the watch
// drives one for each set of finished projects. Portable: the run's host
// (progress, files, the stop request) is the caller's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/conversion_run.h"
#include "conversion/run_crash.h"

// A project that failed: its error as the user is told it.
struct ProjectFailure {
  std::u16string project;
  std::u16string text;    // the error's text, with the system's code for an output error ("... (code 5)")
  std::u16string output;  // for an output error, the output file; empty else
  std::u16string detail;  // what the code means there, where it is known; empty else
  // The incomplete file the run could not remove ("The incomplete output ...
  // could not be removed (code 5); it is empty."); empty when none is left.
  std::u16string unremoved;
};

// The failure of `project` for the error the run ended on.
ProjectFailure FailureOf(const std::exception& error, std::u16string_view project,
                         const std::optional<UnremovedOutput>& unremoved);

// The failure of the project a crash ended the run on.
ProjectFailure CrashFailureOf(const RunCrash& crash, const std::optional<UnremovedOutput>& unremoved);

class BatchReport {
 public:
  virtual ~BatchReport() = default;
  // The project's text file is in place; so is its picture, when the run
  // makes pictures, unless `outputs.pictureError` says why not: the project
  // then counts as failed, and without going on past failures it ends the
  // pass like any other failure.
  virtual void Converted(std::u16string_view project, const ConvertedOutputs& outputs) = 0;
  virtual void Failed(const ProjectFailure& failure) = 0;
  // The pass ended early: a project of mode 0 or 1 (it and the `after`
  // projects after it were not converted), or the stop request (`project` is
  // the one that was being converted, empty when none was). `unremoved` as
  // in ProjectFailure.
  virtual void StoppedOnMode(std::u16string_view project, std::int32_t mode, std::size_t after,
                             std::u16string_view unremoved) = 0;
  virtual void Interrupted(std::u16string_view project, std::u16string_view unremoved) = 0;
};

struct BatchResult {
  enum class Ending {
    Done,           // every project was converted, or failed and was passed over
    Failed,         // a project failed (its picture too) and ended the pass (without going on past failures)
    StoppedOnMode,  // a project of mode 0 or 1 ended it
    Interrupted,    // the stop request ended it
  };
  Ending ending = Ending::Done;
  // Projects whose outputs were all written: the text file, and the picture
  // when the run makes pictures.
  int converted = 0;
  // Projects that failed, each counted once: those whose picture could not
  // be written (their text files stand) among them.
  int failed = 0;
};

class BatchPass final : private RunQueue {
 public:
  // `keepGoing`: a project that fails is reported and the pass goes on with
  // the next one; without it, the first failure ends the pass.
  BatchPass(ConversionRun& run, RunHost& host, BatchReport& report, bool keepGoing);
  BatchPass(const BatchPass&) = delete;
  BatchPass& operator=(const BatchPass&) = delete;

  BatchResult Run(std::vector<std::u16string> projects);

  // While a pass runs (for a report made from outside it, as of a crash):
  // the projects not converted yet, the one being converted first, and what
  // was converted and failed so far.
  const std::deque<std::u16string>& Left() const { return queue_; }
  int Converted() const { return converted_; }
  int FailedSoFar() const { return failed_; }

 private:
  // Nothing is left to convert once a picture that could not be written
  // ended the pass.
  int Count() override { return pictureEnded_ ? 0 : static_cast<int>(queue_.size()); }
  std::u16string First() override { return queue_.front(); }
  void SelectFirst() override { firstTaken_ = true; }
  void RemoveConverted(const ConvertedOutputs& outputs) override;

  std::u16string UnremovedText() const;

  ConversionRun& run_;
  RunHost& host_;
  BatchReport& report_;
  const bool keepGoing_;
  std::deque<std::u16string> queue_;
  // The run took up the first entry and has not removed it: an error then is
  // that project's.
  bool firstTaken_ = false;
  int converted_ = 0;
  int failed_ = 0;
  bool pictureEnded_ = false;
};

// The count line that ends every pass of the console converter:
// "3 file(s) converted" (projects, each with its picture when asked), with the projects --update left out
// (", 2 up to date") and, when the batch goes on past failures, those
// (", 1 failed").
std::u16string CountLine(int converted, std::optional<int> upToDate, std::optional<int> failed);
