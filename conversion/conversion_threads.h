// How many threads a conversion run formats with, its own thread included:
// the processor count, at most kMaximumThreads, or the number
// VANTOREL_THREADS names (1 to kMaximumThreads; 1: the run's own thread does
// everything). A value that is not a whole number is ignored.
#pragma once

// The count for `setting` (the variable's text, or null when it is not set)
// on a machine with `processors` processors (0: unknown).
int ConversionThreads(const char* setting, unsigned processors);

// The count for this process: VANTOREL_THREADS and the processor count.
int ConversionThreadsFromEnvironment();
