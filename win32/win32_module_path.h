// The file a loaded module (the program, a library) was loaded from, whatever
// its length: a folder deeper than MAX_PATH characters is no reason to lose
// it.
#pragma once

#include <windows.h>

#include <string>

// The module's full path; null for the program itself. Empty when the system
// cannot tell.
std::u16string ModuleFileName(HMODULE module);
