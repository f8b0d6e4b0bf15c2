// `vantorel-cli --watch`: the watch over folders (watch/watch_loop.h) with
// the system's listings, notifications and converter processes, its lines on
// the console; and `--watch-converter`, the converter process it starts.
#pragma once

#include "cli/command_line.h"
#include "cli/win32_console_text.h"

// Runs until stopped: exit code 130 after Ctrl+C, 0 when the session (or a
// scheduled task's console) ends; 1 when the core library cannot be used, 2
// when a FOLDER is a file.
int RunWatchCommand(const CommandLine& line, ConsoleText& out, ConsoleText& err);

// Converts the projects named on the standard input, one per line (UTF-8)
// up to an empty line, telling what became of each on the standard output
// (watch/converter_lines.h); the end of its input asks it to stop.
int RunWatchConverter(const CommandLine& line, ConsoleText& out, ConsoleText& err);
