// The golden project (tests/data/conversion/golden.cpr, holding every field
// of the file) with its hand-checked Channel Text File, and the library that
// reads it: natively the stand-in's own reader, on Windows the stand-in
// hklcore5.dll the program links against.
#pragma once

#include <string>

#include "tests/support/file_bytes.h"

#ifdef _WIN32
#include "conversion/win32_ansi_code_page.h"
#include "core/linked_core_library.h"
#include "core/register_with_core.h"
#include "tests/support/wine_paths.h"
#else
#include "fake_code_page.h"
#include "standin/standin_core_library.h"
#endif

struct GoldenProject {
  GoldenProject() {
    const std::string data = VANTOREL_SOURCE_DIR "/tests/data/conversion/";
    path = data + "golden.cpr";
#ifdef _WIN32
    // The Windows form of the Unix path, on Wine's drive for the root.
    path = WindowsPathOfUnix(path).string();
    RegisterWithCore();
#endif
    expected = ReadBytes(data + "golden.ctf");
    if (!expected.empty()) expected.replace(expected.find("@PROJECT@"), 9, path);
  }

  std::string path;      // the project as the run is given it
  std::string expected;  // the file's bytes; empty when the file cannot be read
#ifdef _WIN32
  LinkedCoreLibrary library;
  const Win32AnsiCodePage codePage{1252};
#else
  StandinCoreLibrary library;
  const FakeCodePage codePage;
#endif
};
