// The name an output file is written under until it is complete: beside the
// output, "<output name>.<8 hex digits>.tmp". It ends neither in ".ctf" nor in
// ".cpr", so no wildcard and no folder walk takes it for a result or for a
// project; the tag differs for every file made, so that two converters
// writing the same output never write the same file. A name of one folder
// entry holds at most 255 characters: for an output whose name is longer than
// 242, the temporary takes the first 242 of them (the tag still tells it
// apart), so that it fits wherever the output fits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The longest name of one folder entry, in UTF-16 code units.
inline constexpr std::size_t kFolderEntryNameLimit = 255;

// "C:\maps\b.ctf" with tag 0x1a2b3c4d: "C:\maps\b.ctf.1a2b3c4d.tmp".
std::u16string TemporaryOutputPath(std::u16string_view outputPath, std::uint32_t tag);

// The part of an output's name (without its folder) that its temporaries
// start with: the whole name, or its first 242 characters for a longer one
// (never half of a character outside the Basic Multilingual Plane).
std::u16string_view TemporaryNameStem(std::u16string_view outputName);

// For a name found in a folder (without the folder): the stem of the output
// it stands in for ("b.ctf" for "b.ctf.1a2b3c4d.tmp"; compare it with
// TemporaryNameStem of an output's name), or none when it is not shaped as a
// temporary output. The caller compares by its file system's rule (case).
std::optional<std::u16string_view> OutputNameOfTemporary(std::u16string_view name);
