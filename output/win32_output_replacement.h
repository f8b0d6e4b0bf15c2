// How an output on disk is replaced so that its name never holds anything but
// a complete file or what it held before: the check of the output's name
// before a conversion, the clean-up of temporaries that ended runs left, and
// the replacement itself, in one step.
#pragma once

#include <string>

enum class OutputPlace {
  kNothing,   // no file of that name yet
  kDiskFile,  // a file that may be replaced
  kDevice,    // a device (NUL, a console, a pipe): written directly, never replaced
};

// What the output's name (in the form the file calls take) holds, checked as
// the replacement will need it: no other program may hold the file open.
// Throws OutputError with the system's code: 3 when the folder is missing, 5
// for a folder of that name or a read-only file, 32 when another program
// holds the file open (after a wait of about a second, which lets another
// converter finish putting the same output in place), 105 for a handle of no
// file type.
OutputPlace CheckOutputPlace(const std::wstring& output);

// Removes the temporaries of this output that a run left when it ended
// without cleaning up (a power cut; a killed run's vanish by themselves):
// each that no other program holds open, so that a temporary another
// converter is writing stays. Never throws.
void RemoveLeftoverTemporaries(const std::wstring& output) noexcept;

// Puts the complete file `temporary` in place of `output` in one step
// (MoveFileExW, replacing, write-through). Throws OutputError with the
// system's code; 32 when another program holds the output open (after the
// same wait as above).
void ReplaceOutput(const std::wstring& temporary, const std::wstring& output);
