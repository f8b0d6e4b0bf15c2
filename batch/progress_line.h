// The console converter's progress line: the project's place in the queue,
// its name and how far it is ("[3/120] sample-03.cpr 45%"), redrawn in place
// at most every 100 ms so that a fast batch does not spend its time drawing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class ProgressLine {
 public:
  static constexpr std::uint64_t kRedrawMilliseconds = 100;

  // A new project: its place (from 1) among `total`, and its path.
  void StartProject(int place, int total, std::u16string_view path);

  // The line to draw for this position at time `now` (milliseconds), or none
  // when the last one was drawn less than kRedrawMilliseconds ago or would
  // not change. With the console's width in columns, the line stays within
  // it: the name is shortened in its middle ("long-...-03.cpr") when needed,
  // so that the line never wraps (a wrapped line is redrawn from its last
  // row only). Without a width, the line is drawn whole.
  std::optional<std::u16string> At(std::int32_t position, std::int32_t range, std::uint64_t now,
                                   std::optional<int> columns = std::nullopt);

  // The length of the line drawn last (to blank it out); 0 when none is shown.
  std::size_t ShownLength() const { return shown_.size(); }
  void Cleared() { shown_.clear(); }

 private:
  std::u16string place_;  // "[3/120] "
  std::u16string name_;   // "sample-03.cpr"
  std::u16string shown_;
  std::optional<std::uint64_t> lastDrawn_;
};

// `name` in at most `length` characters: its start and its end with "..."
// between them (the end, with the extension, gets no less than the start);
// a surrogate pair is never cut. At least 5 characters are needed for that;
// below, the name is cut to `length`.
std::u16string ShortenedInTheMiddle(std::u16string_view name, std::size_t length);
