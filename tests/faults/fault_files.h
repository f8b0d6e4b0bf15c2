// Files the fault tests arrange and judge.
#pragma once

#include <filesystem>
#include <string>

#include "tests/support/file_bytes.h"

// The output the run derives for a queued project ("b.cpr" -> "b.ctf").
std::filesystem::path OutputOf(const std::wstring& project);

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
