// How a converter process started by the watch tells the watch what became
// of each project: one line per event on its standard output, UTF-8, fields
// separated by tabs (no path or text holds a tab or a line end: they are
// replaced by spaces in texts, and a path cannot hold them):
//   converted   PROJECT OUTPUT [PICTURE [PICTURE_ERROR]]
//   failed      PROJECT TEXT OUTPUT DETAIL UNREMOVED
//   crashed     PROJECT TEXT UNREMOVED
//   unfinished  PROJECT MODE        (a project of mode 0 or 1)
//   interrupted PROJECT             (the stop request; may be empty)
// The converter's side is a BatchReport; the watch's side reads the lines
// back into one outcome per project handed out.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_pass.h"
#include "batch/watch_loop.h"

// The converter's side: each event as a line, handed to `write` (which ends
// it and sends it on at once).
class ConverterLinesReport final : public BatchReport {
 public:
  explicit ConverterLinesReport(std::function<void(const std::string&)> write) : write_(std::move(write)) {}

  void Converted(std::u16string_view project, const ConvertedOutputs& outputs) override;
  void Failed(const ProjectFailure& failure) override;
  void StoppedOnMode(std::u16string_view project, std::int32_t mode, std::size_t after,
                     std::u16string_view unremoved) override;
  void Interrupted(std::u16string_view project, std::u16string_view unremoved) override;
  // A crash of the core library (reported from the crash guard).
  void Crashed(const ProjectFailure& failure);

 private:
  std::function<void(const std::string&)> write_;
};

// The watch's side, as the lines come: the outcome of a project a line
// (without its line end) tells; none for an "interrupted" line (which sets
// `interrupted`) and for any line that is not the converter's.
std::optional<WatchOutcome> OutcomeOfLine(std::string_view line, bool& interrupted);

// At the converter's end: the outcomes of the projects handed out that no
// line told of, in order. They were not converted; when the converter ended
// otherwise than by itself (it could not start, it was ended from outside)
// and was not stopped, the first of them, the one it was on, failed with
// `ending` as its error, so that the watch never hands it out again and
// again.
std::vector<WatchOutcome> UntoldOutcomes(const std::vector<std::u16string>& projects,
                                         const std::vector<std::u16string>& told, bool endedByItself,
                                         std::u16string_view ending);
