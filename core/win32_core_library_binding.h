// Binds hklcore5.dll at run time. The program imports the library's
// operations through delay-load thunks (the import library is made with
// dlltool --output-delaylib), so no operation is bound when the program
// loads. Before anything calls one, the library is found (core_library_search.h),
// its headers are checked, it is loaded by its full path with its own folder
// first in the search (so that the vendor's libraries beside it are found),
// every operation the program calls is looked up, and the module is handed
// to the delay-load helper, whose first call of each operation then binds to
// it and never searches by itself.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/core_library_problem.h"
#include "core/core_library_search.h"

struct CoreLibraryBinding {
  bool bound = false;
  std::u16string file;         // the library in use, when bound
  CoreLibraryProblem problem;  // when not bound
  // Remembered values the search passed over (not full paths), bound or not:
  // the console converter warns of each, the window's message names them.
  std::vector<std::u16string> ignored{};
};

// The search's inputs for this process: `option` (the console converter's
// --core-library), the environment variable VANTOREL_CORE_LIBRARY, the
// remembered folder and the program's own folder.
CoreLibrarySearchInputs CoreLibrarySearchInputsOfProcess(std::optional<std::u16string> option);

// Searches and binds. Also takes the current folder out of the system's DLL
// search for the rest of the process: a hklcore5.dll lying beside the
// projects of a share is never picked up.
CoreLibraryBinding BindCoreLibrary(const CoreLibrarySearchInputs& inputs);

// Binds the file the user chose (a file, or a folder holding hklcore5.dll).
CoreLibraryBinding BindCoreLibraryFile(const std::u16string& path);

bool CoreLibraryBound();

// The remembered folders: HKEY_CURRENT_USER\Software\Vantorel, value
// CoreLibrary; a per-machine installation may set the same value under
// HKEY_LOCAL_MACHINE for every user, which counts after the user's.
std::vector<RememberedLibrary> RememberedCoreLibrary();
// Remembers the folder for this user; false when it could not be written.
bool RememberCoreLibrary(const std::u16string& folder);
