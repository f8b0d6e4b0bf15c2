// The progress receiver of one project's conversion. The writer calls
// StepPhase before every phase line, announces the number of grid points once,
// then calls StepPoint before every point line.
#pragma once

#include <cstdint>

class ConversionProgress {
 public:
  virtual ~ConversionProgress() = default;

  // Before each phase line. Answers false when the run must stop at once (a
  // project may claim billions of phases).
  virtual bool StepPhase() = 0;

  // XCells × YCells, computed in 64 bits so that it never overflows. A
  // negative total (exactly one of the two counts negative) is refused by the
  // receiver with an error.
  virtual void BeginPoints(std::int64_t total) = 0;

  // Before each point line. Answers false when the run must stop at once
  // (the user closed the window or interrupted the console run).
  virtual bool StepPoint() = 0;
};
