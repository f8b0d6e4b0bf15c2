// What a file's headers say about whether it can be the program's core
// library: a Windows DLL for the program's own processor. Read before the
// library is loaded, so that a library of the other kind gets a message of
// its own instead of the loader's error.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class ImageMachine : std::uint16_t { I386 = 0x014c, Amd64 = 0x8664 };

// The machine the running program is built for.
constexpr ImageMachine ProgramMachine() { return sizeof(void*) == 4 ? ImageMachine::I386 : ImageMachine::Amd64; }

// How many bytes from the file's start LibraryImageProblem needs at most.
inline constexpr std::size_t kLibraryHeadBytes = 4096;

// The reason the file whose first bytes are `head` cannot be a library for
// `machine` ("not a 32-bit library", ...), or nothing when it can.
std::optional<std::u16string> LibraryImageProblem(std::string_view head, ImageMachine machine);
