// Paths dropped onto the window or given on its command line (a drop onto the
// program's icon) made into queue entries: each in its full form, a folder
// standing for every project under it in Explorer's order; a file stays as
// given, whatever its name, and a folder without projects adds nothing.
#pragma once

#include <string>
#include <vector>

// Throws when a folder cannot be read, naming it and the cause.
std::vector<std::wstring> QueueEntriesFor(const std::vector<std::wstring>& paths);
