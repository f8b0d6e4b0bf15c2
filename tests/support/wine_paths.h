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

// Starts a Unix program (a full command line: "/bin/rm -f \"/tmp/x\"") as a
// user's shell would, for what Windows cannot do to the Unix file system (a
// link to a device, a folder gone at once). Wine runs it apart from its own
// processes: nothing tells when it ends, so the caller waits for its effect.
bool StartUnixProgram(const std::wstring& command);
