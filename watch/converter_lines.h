// How a converter process started by the watch tells the watch what became
// of each project: one line per event on its standard output, UTF-8, fields
// separated by tabs (no path or text holds a tab or a line end: they are
// replaced by spaces in texts, and a path cannot hold them):
//   converted   PROJECT OUTPUT [PICTURE [PICTURE_ERROR]]
//   failed      PROJECT TEXT OUTPUT DETAIL UNREMOVED
//   crashed     PROJECT TEXT UNREMOVED
//   unfinished  PROJECT MODE        (a project of mode 0 or 1)
//   interrupted PROJECT             (the stop request; may be empty)
//   progress                        (the conversion goes on: sent now and then)
// A project's outcome lines come in the order the projects were handed
// over, one for each until the converter ends; the watch takes each for the
// project in its place, whatever its PROJECT field says (a name that does
// not survive UTF-8 unchanged still finds its project).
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
#include "watch/watch_loop.h"

// The options of the command line that starts a converter process: the
// watch writes them, the console converter reads them.
inline constexpr std::u16string_view kConverterOption = u"--watch-converter";
inline constexpr std::u16string_view kCoreLibraryOption = u"--core-library";
inline constexpr std::u16string_view kPictureOption = u"--picture";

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
  // The conversion goes on (for the watch's stall limit).
  void Progress();

 private:
  std::function<void(const std::string&)> write_;
};

// The watch's side, as the lines come: the outcome of a project a line
// (without its line end) tells; none for an "interrupted" line (which sets
// `interrupted`), a "progress" line and any line that is not the
// converter's.
std::optional<WatchOutcome> OutcomeOfLine(std::string_view line, bool& interrupted);

// True for the lines of the converter's own (not an error it wrote
// otherwise, which the watch keeps to tell why it ended).
bool IsConverterLine(std::string_view line);

// At the converter's end: the outcomes of the projects handed out from
// `told` on, which no line told of, in order. They were not converted; when
// `firstFailed` is given (the converter ended otherwise than by itself or by
// the stop request: it could not start, it ended without a word, it stalled
// and was ended), the first of them, the one it was on, failed so (its kind
// and failure), so that the watch never hands it out again and again.
std::vector<WatchOutcome> UntoldOutcomes(const std::vector<std::u16string>& projects, std::size_t told,
                                         const std::optional<WatchOutcome>& firstFailed);
