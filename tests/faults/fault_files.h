// Files the fault tests arrange and judge.
#pragma once

#include <filesystem>
#include <string>

#include "tests/support/file_bytes.h"

// The output the run derives for a queued project ("b.cpr" -> "b.ctf").
std::filesystem::path OutputOf(const std::wstring& project);

// The temporary an output is being written under (the first found), or an
// empty path when there is none.
std::filesystem::path TemporaryOf(const std::filesystem::path& output);
// The bytes written so far: those of the output's temporary, 0 when there is none.
std::uintmax_t BytesWrittenTo(const std::filesystem::path& output);
// No temporary output is left in the folder (nor in any folder under it).
void ExpectNoTemporariesIn(const std::filesystem::path& folder);

// A complete Channel Text File of a map of `cells` points: the column line,
// then exactly one CR LF-ended line per point, and nothing after the last.
::testing::AssertionResult IsCompleteOutput(const std::filesystem::path& file, long long cells);

// A project of `xCells` x `yCells` with the given Author and two stored points.
std::string ProjectText(int mode, long long xCells, long long yCells, const std::string& author);

// Makes `link` a symbolic link to the Unix path `target` (as a user's shell
// would), through the Unix side of Wine's Z: drive. False when it cannot.
bool MakeUnixSymlink(const std::filesystem::path& link, const std::string& target);
bool RemoveUnixSymlink(const std::filesystem::path& link);
// True when the folder holds an entry of that name (whatever it is).
bool HasEntry(const std::filesystem::path& path);
