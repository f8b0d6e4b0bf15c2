// `vantorel-cli --watch-converter`: the converter process the watch starts
// (watch/win32_converter_process.h).
#pragma once

#include "cli/command_line.h"
#include "cli/win32_console_text.h"

// Converts the projects named on the standard input, one per line (UTF-8)
// up to an empty line, telling what became of each on the standard output
// (watch/converter_lines.h); the end of its input asks it to stop.
int RunWatchConverter(const CommandLine& line, ConsoleText& out, ConsoleText& err);
