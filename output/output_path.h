// Where the Channel Text File of a queued project goes: beside it, under the
// same name with ".ctf" as its extension.
#pragma once

#include <string>
#include <string_view>

// A path ending in "." and three characters that are no path separators
// ('\\', '/', ':') has those four characters replaced by ".ctf" (any
// extension, whatever its case); any other path gets ".ctf" appended, so a
// name without an extension stays in its own folder.
std::u16string OutputPathFor(std::u16string_view projectPath);

// The picture of the map beside its Channel Text File: "map1.ctf.png" for
// "map1.ctf" (never "map1.png", which may be the user's own).
std::u16string PicturePathFor(std::u16string_view outputPath);
