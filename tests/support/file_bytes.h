// A file's bytes, read or written whole, for the files tests arrange and judge.
#pragma once

#include <filesystem>
#include <string>

// The file's bytes (empty when it cannot be read).
std::string ReadBytes(const std::filesystem::path& file);
// Writes the bytes as they are (for projects and outputs a test makes).
void WriteBytes(const std::filesystem::path& file, const std::string& bytes);
