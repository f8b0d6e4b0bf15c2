// The parts of a Windows path, as text: its separators, its file name, its
// folder, a name joined to a folder, an extension. Portable: nothing here
// asks the file system, so a name is whatever the text says it is.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// '\\' or '/': Windows takes either between the parts of a path.
constexpr bool IsPathSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

// Which colons end a name: only a drive's ("C:name"), or every one, a
// stream's ("name:stream") too.
enum class PathColons { DriveOnly, All };

// Where the file name (the last part of a path) starts: after the last
// separator, or after the drive of a path like "C:name" (with
// PathColons::All, after any later colon); 0 when the path is all name.
std::size_t FileNameStart(std::u16string_view path, PathColons colons = PathColons::DriveOnly);

// "b.cpr" for "C:\a\b.cpr", "a/b.cpr", "C:b.cpr" and "b.cpr".
std::u16string_view FileNameOf(std::u16string_view path, PathColons colons = PathColons::DriveOnly);

// The folder the file name is in: "C:\a" for "C:\a\b.cpr". A root keeps its
// separator ("C:\" for "C:\b.cpr", "\" for "\b.cpr", "\\?\C:\" for
// "\\?\C:\b.cpr") and a drive its colon
// ("C:" for "C:b.cpr"), so that joining the name again finds the same file;
// empty for "b.cpr".
std::u16string_view FolderOf(std::u16string_view path);

// `name` inside `folder`, with one separator between them. None is added
// after a separator, to an empty folder (the current one), or after a drive
// ("C:" and "b.cpr" make "C:b.cpr", in that drive's current folder).
std::u16string JoinPath(std::u16string_view folder, std::u16string_view name);

// True when `name` ends in `extension` (".cpr"), its letters A to Z in
// either case (text/latin_case.h).
bool HasExtension(std::u16string_view name, std::u16string_view extension);

// True when the path names its place whatever the current folder and drive:
// a drive and a separator ("C:\maps", "C:/maps"), a network path
// ("\\server\share\maps") or a path in the system's own forms ("\\?\C:\maps",
// "\\.\pipe\x"). "maps", "C:maps" and "\maps" depend on the current folder
// or drive.
bool IsFullPath(std::u16string_view path);
