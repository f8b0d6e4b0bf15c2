// The point lines formatted by several threads: the same bytes as the run's
// own thread gives alone (1 thread) with 2, 3 and 8 threads, on the golden
// project, on maps whose size is not a multiple of the block size and on
// empty maps, and the same picture; an output error, a stop and a failing
// formatter in the middle of a map of several blocks end everything
// promptly, and the old output stays; workers started under another x87
// control word give the same digits.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <limits>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "conversion/channel_text_writer.h"
#include "conversion/conversion_run.h"
#include "conversion/conversion_threads.h"
#include "conversion/map_picture_of.h"
#include "conversion/point_line_pipeline.h"
#include "conversion/progress.h"
#include "conversion/worker_pool.h"
#include "fake_code_page.h"
#include "fake_core_library.h"
#include "fake_run_host.h"
#include "golden_project.h"
#include "memory_output.h"
#include "numbers/fpu_control.h"

namespace {

struct QuietProgress final : ConversionProgress {
  void BeginPoints(std::int64_t) override {}
  bool StepPhase() override { return true; }
  bool StepPoint() override { return true; }
};

// The file's bytes for the project at `path`, formatted by `threads` threads
// (1: the run's own thread alone) in blocks of `blockSize` points; with
// `picture`, its picture made on the way.
std::string Convert(CoreLibrary& library, const AnsiCodePage& codePage, const std::string& path, int threads,
                    std::int32_t blockSize, MapPictureOf* picture = nullptr) {
  WorkerPool workers(threads - 1);
  PointFormatting formatting{.workers = threads > 1 ? &workers : nullptr, .blockSize = blockSize, .minimumPoints = 0};
  MemorySink sink;
  TextOutput output(sink);
  QuietProgress progress;
  RunBuffers buffers;
  const ConvertOutcome outcome = ConvertProject(std::u16string(path.begin(), path.end()), output, progress, library,
                                                codePage, buffers, formatting, picture);
  EXPECT_EQ(outcome.result, ConvertResult::Converted);
  output.Flush();
  return sink.bytes;
}

// A map whose values reach every form's unusual layouts: negative and large
// phases, band counts beyond 8 bits, NaN, infinities, -0, tiny and huge
// angles, a MAD whose width form is hundreds of characters long.
FakeProject GeneratedMap(std::int32_t xCells, std::int32_t yCells) {
  FakeProject project{.mode = 2, .xCells = xCells, .yCells = yCells};
  project.fillHead = [](HeadRecord& head) {
    head.XStep = 0.3;
    head.YStep = 1e-7;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double unusual[] = {0.0, -0.0, nan, inf, -inf, 1e-300, 3.14159265358979, -2.5e10, 1e300, 0.1};
  const std::int64_t count = xCells > 0 && yCells > 0 ? std::int64_t{xCells} * yCells : 0;
  std::uint32_t state = 12345;
  const auto next = [&state] { return state = state * 1103515245u + 12345u; };
  for (std::int64_t i = 0; i < count; ++i) {
    FakePoint point;
    point.phase = static_cast<std::int32_t>(next() % 7) - 2;
    point.bands = static_cast<std::int32_t>(next() % 600);
    point.error = static_cast<std::int32_t>(next());
    point.euler1 = (next() % 1000) / 159.0;
    point.euler2 = i % 13 == 0 ? unusual[(i / 13) % 10] : (next() % 1000) / 318.0;
    point.euler3 = -static_cast<double>(next() % 1000) / 7.0;
    point.mad = i % 17 == 0 ? unusual[(i / 17) % 10] : (next() % 100000) / 3e4;
    point.bc = static_cast<std::int32_t>(next());
    point.bs = -static_cast<std::int32_t>(next() % 1000);
    project.points.push_back(point);
  }
  return project;
}

TEST(ParallelConversion, GoldenProjectGivesTheSameBytesWithEveryThreadCount) {
  GoldenProject golden;
  ASSERT_FALSE(golden.expected.empty());
  for (const int threads : {1, 2, 3, 8}) {
    SCOPED_TRACE(threads);
    // Six points: a block of four and one of two.
    EXPECT_EQ(Convert(golden.library, golden.codePage, golden.path, threads, 4), golden.expected);
  }
}

TEST(ParallelConversion, GeneratedMapsGiveTheSameBytesWithEveryThreadCount) {
  struct Map {
    const char* name;
    std::int32_t xCells, yCells, blockSize;
  };
  const Map maps[] = {
      {"several blocks and a part", 7, 11, 10},
      {"one point less than two blocks", 3, 5, 8},
      {"a block of one point", 4, 3, 1},
      {"more blocks than the ring holds, each filled again", 9, 7, 1},
      {"fewer points than a block", 2, 2, 100},
      {"the program's block size, twice and a part", 37, 111, kPointBlockSize},
      {"empty map", 0, 5, 10},
      {"both counts negative", -3, -2, 10},
  };
  const FakeCodePage codePage;
  for (const Map& map : maps) {
    SCOPED_TRACE(map.name);
    FakeCoreLibrary library;
    library.projects["C:\\maps\\g.cpr"] = GeneratedMap(map.xCells, map.yCells);
    const std::string single = Convert(library, codePage, "C:\\maps\\g.cpr", 1, map.blockSize);
    ASSERT_NE(single.find("Phase\tX\tY"), std::string::npos);
    for (const int threads : {2, 3, 8}) {
      SCOPED_TRACE(threads);
      EXPECT_EQ(Convert(library, codePage, "C:\\maps\\g.cpr", threads, map.blockSize), single);
    }
    EXPECT_EQ(library.OpenCount(), 0);
  }
}

// The picture's colours are made where each block is formatted: the same
// pixels and labels with every thread count, on a map with a phase of each
// kind (a Laue group, a code outside the list) and points outside the list.
TEST(ParallelConversion, ThePictureIsTheSameWithEveryThreadCount) {
  FakeCoreLibrary library;
  FakeProject project = GeneratedMap(61, 47);
  const auto phase = [](std::int32_t code, const char* name) {
    return [code, name](CrySetRecord& record) {
      record.Code1 = code;
      std::snprintf(record.ShortText, sizeof record.ShortText, "%s", name);
    };
  };
  project.phases = {phase(11, "Iron"), phase(7, "Quartz"), phase(0, "Odd")};
  library.projects["C:\\maps\\g.cpr"] = project;
  const FakeCodePage codePage;
  std::vector<MapPictureResult> pictures;
  for (const int threads : {1, 2, 3, 8}) {
    MapPictureOf picture(u"g.cpr", codePage);
    Convert(library, codePage, "C:\\maps\\g.cpr", threads, 64, &picture);
    pictures.push_back(picture.Finish());
  }
  for (std::size_t i = 1; i < pictures.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(pictures[i].image.pixels() == pictures[0].image.pixels());
    ASSERT_EQ(pictures[i].labels.size(), pictures[0].labels.size());
    for (std::size_t label = 0; label < pictures[0].labels.size(); ++label)
      EXPECT_EQ(pictures[i].labels[label].text, pictures[0].labels[label].text);
  }
}

TEST(ParallelConversion, WorkersStartedUnderAnotherControlWordGiveTheSameDigits) {
  FakeCoreLibrary library;
  library.projects["C:\\maps\\g.cpr"] = GeneratedMap(9, 9);
  const FakeCodePage codePage;
  const std::string single = Convert(library, codePage, "C:\\maps\\g.cpr", 1, 10);

  // Where threads inherit their creator's word, the workers start with
  // single precision and rounding toward zero.
  WorkerPool workers(3);
  LoadFpuControlWord(0x0C7F);
  const int started = workers.Start();
  SetExtendedPrecisionControlWord();
  ASSERT_EQ(started, 3);

  std::mutex mutex;
  std::condition_variable answered;
  std::vector<std::uint16_t> words;
  for (int i = 0; i < 3; ++i) {
    workers.Submit([&] {
      const std::lock_guard lock(mutex);
      words.push_back(ReadFpuControlWord());
      answered.notify_all();
    });
  }
  {
    std::unique_lock lock(mutex);
    answered.wait(lock, [&] { return words.size() == 3; });
  }
  EXPECT_EQ(words, std::vector<std::uint16_t>(3, kExtendedPrecisionControlWord));

  MemorySink sink;
  TextOutput output(sink);
  QuietProgress progress;
  RunBuffers buffers;
  ConvertProject(u"C:\\maps\\g.cpr", output, progress, library, codePage, buffers,
                 PointFormatting{.workers = &workers, .blockSize = 10, .minimumPoints = 0});
  output.Flush();
  EXPECT_EQ(sink.bytes, single);
}

// A point line formatter that fails at the 50th line it is given.
std::size_t FailingAtTheFiftiethLine(const PointValues& point, const PointLineConstants& constants, char* out) {
  if (point.row * 10 + point.column == 49) throw std::runtime_error("formatting failed");
  return FormatPointLine(point, constants, out);
}

TEST(ParallelConversion, AFailingWorkerFailsTheRunAtItsBlock) {
  WorkerPool workers(2);
  ASSERT_EQ(workers.Start(), 2);
  MemorySink sink;
  TextOutput output(sink);
  std::string error;
  {
    PointLinePipeline pipeline(&workers, output, PointLineConstants{1, 1}, 100, 8, nullptr, FailingAtTheFiftiethLine);
    try {
      for (std::int32_t row = 0; row < 10; ++row) {
        for (std::int32_t column = 0; column < 10; ++column) {
          pipeline.Next() = PointValues{.row = row, .column = column};
          pipeline.Added();
        }
      }
      pipeline.Finish();
    } catch (const std::runtime_error& e) {
      error = e.what();
    }
  }  // the pipeline goes at once, its remaining blocks dropped
  EXPECT_EQ(error, "formatting failed");
  output.Flush();
  // The six blocks before the failing one reached the output, whole: blocks
  // are written in the points' order, and the error is raised at its block's
  // turn.
  EXPECT_EQ(std::count(sink.bytes.begin(), sink.bytes.end(), '\n'), 48);
}

TEST(ParallelConversion, AnOutputErrorInTheMiddleOfTheMapEndsTheConversion) {
  FakeCoreLibrary library;
  library.projects["C:\\maps\\g.cpr"] = GeneratedMap(100, 100);
  const FakeCodePage codePage;
  WorkerPool workers(3);
  MemorySink sink;
  sink.room = 3 * TextOutput::kBufferSize;
  TextOutput output(sink);
  QuietProgress progress;
  RunBuffers buffers;
  try {
    ConvertProject(u"C:\\maps\\g.cpr", output, progress, library, codePage, buffers,
                   PointFormatting{.workers = &workers, .blockSize = 512, .minimumPoints = 0});
    ADD_FAILURE() << "no error";
  } catch (const OutputError& e) {
    EXPECT_EQ(e.code(), 112);
  }
  EXPECT_EQ(sink.bytes.size(), 3 * TextOutput::kBufferSize);
  EXPECT_EQ(library.OpenCount(), 0);
}

// Through the whole run: several workers, a map of several blocks.
class ParallelRunTest : public ::testing::Test {
 protected:
  ParallelRunTest() {
    library.projects["C:\\m\\big.cpr"] = FakeProject{.mode = 2, .xCells = 300, .yCells = 40};
    library.projects["C:\\m\\after.cpr"] = FakeProject{.mode = 2, .xCells = 2, .yCells = 1};
    host.queue = {u"C:\\m\\big.cpr", u"C:\\m\\after.cpr"};
  }
  FakeCoreLibrary library;
  FakeCodePage codePage;
  FakeRunHost host;
  ConversionRun run{library, codePage, 3};
};

TEST_F(ParallelRunTest, AStopInTheMiddleOfTheMapLeavesNoFile) {
  host.tick = 16;  // every point is due for the window
  host.onEvents = [&] { host.stop = host.eventRounds == 5000; };
  const RunSummary summary = run.Run(host, host);

  EXPECT_EQ(summary.ending, RunSummary::Ending::Interrupted);
  EXPECT_EQ(host.position, 5000);
  EXPECT_TRUE(host.disk.files.empty());
  EXPECT_EQ(host.queue.size(), 2u);
  EXPECT_EQ(library.OpenCount(), 0);
}

TEST_F(ParallelRunTest, AnOutputErrorInTheMiddleOfTheMapRemovesTheFileAndKeepsTheOldOutput) {
  host.disk.files[u"C:\\m\\big.ctf"] = "the old output";
  host.disk.writeRoom[u"C:\\m\\big.ctf"] = 2 * TextOutput::kBufferSize;
  try {
    run.Run(host, host);
    ADD_FAILURE() << "no error";
  } catch (const OutputError& e) {
    EXPECT_EQ(e.code(), 112);
  }
  EXPECT_EQ(host.disk.files, (std::map<std::u16string, std::string>{{u"C:\\m\\big.ctf", "the old output"}}));
  EXPECT_EQ(host.queue.size(), 2u);
  EXPECT_EQ(library.OpenCount(), 0);
  EXPECT_FALSE(run.IsRunning());

  // The same program converts the queue once the disk has room.
  host.disk.writeRoom.clear();
  EXPECT_EQ(run.Run(host, host).converted, 2);
  FakeRunHost single;
  single.queue = {u"C:\\m\\big.cpr"};
  ConversionRun(library, codePage, 1).Run(single, single);
  EXPECT_EQ(host.disk.files.at(u"C:\\m\\big.ctf"), single.disk.files.at(u"C:\\m\\big.ctf"));
}

TEST(ConversionThreads, FromTheSettingAndTheProcessorCount) {
  struct Case {
    const char* setting;
    unsigned processors;
    int threads;
  };
  const Case cases[] = {
      {nullptr, 2, 2}, {nullptr, 16, kMaximumThreads},
      {nullptr, 0, 1}, {"1", 4, 1},
      {"7", 2, 7},     {"99", 2, kMaximumThreads},
      {"0", 2, 1},     {"-3", 2, 1},
      {"abc", 2, 2},   {"", 4, 4},
      {"3x", 2, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConversionThreads(c.setting, c.processors), c.threads)
        << (c.setting ? c.setting : "(not set)") << ", " << c.processors << " processors";
  }
}

}  // namespace
