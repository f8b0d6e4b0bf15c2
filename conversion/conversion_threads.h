// How many threads a conversion run formats with: the processor count, at
// most kMaximumWorkers, or the number VANTOREL_THREADS names (1 to
// kMaximumWorkers; 1 formats on the run's own thread, as before the workers
// existed). A value that is not a whole number is ignored.
#pragma once

// The count for `setting` (the variable's text, or null when it is not set)
// on a machine with `processors` processors (0: unknown).
int ConversionThreads(const char* setting, unsigned processors);

// The count for this process: VANTOREL_THREADS and the processor count.
int ConversionThreadsFromEnvironment();
