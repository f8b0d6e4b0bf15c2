// Where a conversion's time went, from the run's own clocks: for the bench
// and for anyone who wants to know why a run is slow (the console converter
// prints them when VANTOREL_RUN_TIMES is 1). Seconds; formatting sums every
// thread's, the rest are the run's thread's.
#pragma once

#include <chrono>
#include <string>

struct RunTimes {
  double library = 0;     // calling the core library for the points (and the run's steps between them)
  double formatting = 0;  // the point lines' text and the picture's colours, on every thread
  double writing = 0;     // handing the formatted lines to the output file
  double waiting = 0;     // the run's thread waiting for a block a worker formats
  double flush = 0;       // closing the file: its last bytes, the flush to the disk, putting it in place
  double picture = 0;     // the picture finished, encoded and written

  RunTimes& operator+=(const RunTimes& other) {
    library += other.library;
    formatting += other.formatting;
    writing += other.writing;
    waiting += other.waiting;
    flush += other.flush;
    picture += other.picture;
    return *this;
  }
};

using RunClock = std::chrono::steady_clock;

inline double SecondsBetween(RunClock::time_point start, RunClock::time_point end) {
  return std::chrono::duration<double>(end - start).count();
}

// "run times: library=0.412 formatting=1.234 writing=0.100 waiting=0.000
// flush=0.050 picture=0.000": one line the bench reads.
std::string RunTimesLine(const RunTimes& times);

// Whether the run is asked to tell its times: VANTOREL_RUN_TIMES is 1.
bool RunTimesWanted();
