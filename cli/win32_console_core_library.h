// The core library as the console converter finds it: bound and registered,
// or said why not in one line on stderr; the remembered values it passed
// over are warned of.
#pragma once

#include <optional>
#include <string>

#include "cli/win32_console_text.h"

// The library file in use, or none (the line is written).
std::optional<std::u16string> BindCoreLibraryForConsole(const std::optional<std::u16string>& option, ConsoleText& err);
