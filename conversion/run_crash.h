// A crash during a conversion: a structured exception (an access violation,
// a division by zero, ...) that nothing handled while a project was being
// converted, typically the core library failing on a damaged project. The
// process does not go on after one: the library's state is unknown
// (conversion/win32_crash_guard.h).
#pragma once

#include <cstdint>
#include <string>

struct RunCrash {
  std::uint32_t code = 0;  // the exception code, e.g. 0xC0000005
  std::u16string module;   // the file name of the module the fault happened in; empty when none
  std::u16string project;  // the project being converted
};

// What the user is told (UTF-8): "The conversion of the project "C:\m\b.cpr"
// crashed: exception 0xC0000005 (access violation) in hklcore5.dll. The
// program ends, as the core library may no longer work."
std::string RunCrashText(const RunCrash& crash);
