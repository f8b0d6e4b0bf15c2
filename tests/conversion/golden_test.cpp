// A hand-written project holding every field of the file, against its
// hand-checked Channel Text File, byte for byte. Natively the project is read
// by the stand-in's own code; on Windows through the stand-in hklcore5.dll
// the program links against.
#include <gtest/gtest.h>

#include <string>

#include "conversion/channel_text_writer.h"
#include "conversion/progress.h"
#include "memory_output.h"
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

namespace {

struct CountingProgress final : ConversionProgress {
  std::int64_t total = -1;
  int steps = 0;
  void BeginPoints(std::int64_t t) override { total = t; }
  bool StepPhase() override { return true; }
  bool StepPoint() override { return ++steps, true; }
};

TEST(Golden, EveryFieldInItsForm) {
  const std::string data = VANTOREL_SOURCE_DIR "/tests/data/conversion/";
  std::string project = data + "golden.cpr";
#ifdef _WIN32
  // The Windows form of the Unix path, on Wine's drive for the root.
  project = WindowsPathOfUnix(project).string();
  RegisterWithCore();
  LinkedCoreLibrary library;
  const Win32AnsiCodePage codePage(1252);
#else
  StandinCoreLibrary library;
  const FakeCodePage codePage;
#endif
  std::string expected = ReadBytes(data + "golden.ctf");
  ASSERT_FALSE(expected.empty());
  expected.replace(expected.find("@PROJECT@"), 9, project);

  MemorySink sink;
  TextOutput output(sink);
  CountingProgress progress;
  RunBuffers buffers;
  const ConvertOutcome outcome =
      ConvertProject(std::u16string(project.begin(), project.end()), output, progress, library, codePage, buffers);
  output.Flush();

  EXPECT_EQ(outcome.result, ConvertResult::Converted);
  EXPECT_EQ(progress.total, 6);
  EXPECT_EQ(progress.steps, 6);
  EXPECT_EQ(sink.bytes, expected);
}

}  // namespace
