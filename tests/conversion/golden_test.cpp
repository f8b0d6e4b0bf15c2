// A hand-written project holding every field of the file, against its
// hand-checked Channel Text File, byte for byte. Natively the project is read
// by the stand-in's own code; on Windows through the stand-in hklcore5.dll
// the program links against.
#include <gtest/gtest.h>

#include <string>

#include "conversion/channel_text_writer.h"
#include "conversion/progress.h"
#include "golden_project.h"
#include "memory_output.h"

namespace {

struct CountingProgress final : ConversionProgress {
  std::int64_t total = -1;
  int steps = 0;
  void BeginPoints(std::int64_t t) override { total = t; }
  bool StepPhase() override { return true; }
  bool StepPoint() override { return ++steps, true; }
};

TEST(Golden, EveryFieldInItsForm) {
  GoldenProject golden;
  ASSERT_FALSE(golden.expected.empty());

  MemorySink sink;
  TextOutput output(sink);
  CountingProgress progress;
  RunBuffers buffers;
  const ConvertOutcome outcome = ConvertProject(std::u16string(golden.path.begin(), golden.path.end()), output,
                                                progress, golden.library, golden.codePage, buffers);
  output.Flush();

  EXPECT_EQ(outcome.result, ConvertResult::Converted);
  EXPECT_EQ(progress.total, 6);
  EXPECT_EQ(progress.steps, 6);
  EXPECT_EQ(sink.bytes, golden.expected);
}

}  // namespace
