// `vantorel-cli --watch`: the watch over folders (watch/watch_loop.h) with
// the system's listings, notifications and converter processes, its lines on
// the console (its converter process: win32_watch_converter.h).
#pragma once

#include "cli/command_line.h"
#include "cli/win32_console_text.h"

// Runs until stopped: exit code 130 after Ctrl+C, 0 when the session (or a
// scheduled task's console) ends; 1 when the core library cannot be used, 2
// when a FOLDER is a file.
int RunWatchCommand(const CommandLine& line, ConsoleText& out, ConsoleText& err);
