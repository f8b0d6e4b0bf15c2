// The name an output file is written under until it is complete: beside the
// output, "<output name>.<8 hex digits>.tmp". It ends neither in ".ctf" nor in
// ".cpr", so no wildcard and no folder walk takes it for a result or for a
// project; the tag differs for every file made, so that two converters
// writing the same output never write the same file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// "C:\maps\b.ctf" with tag 0x1a2b3c4d: "C:\maps\b.ctf.1a2b3c4d.tmp".
std::u16string TemporaryOutputPath(std::u16string_view outputPath, std::uint32_t tag);

// For a name found in a folder (without the folder): the name of the output
// it stands in for ("b.ctf" for "b.ctf.1a2b3c4d.tmp"), or none when it is not
// shaped as a temporary output. The caller compares the output's name by its
// file system's rule (case).
std::optional<std::u16string_view> OutputNameOfTemporary(std::u16string_view name);
