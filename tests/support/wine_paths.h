// Paths between the build (Unix) and the test programs under Wine, whose
// drive Z: is the Unix root.
#pragma once

#include <filesystem>
#include <string>

// The Windows form of a Unix path that the build or a script gives.
std::filesystem::path WindowsPathOfUnix(std::string unixPath);

// The Unix name of a Windows path, through Wine's own export; empty when the
// program does not run under Wine or the folder does not exist.
std::string UnixPathOf(const std::filesystem::path& path);
