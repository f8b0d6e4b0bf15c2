// The conversion natively, without Wine: one project read by the stand-in's
// own code and written by the converter's writer, to a file or to nothing.
// It shows what the shared code costs apart from Wine, and it is the program
// to profile (valgrind --tool=callgrind convert-bench PROJECT -).
//
// Usage: convert-bench [--picture] PROJECT.cpr OUTPUT|-   ("-" writes nowhere)
// The point lines are formatted by as many threads as the programs use
// (VANTOREL_THREADS, else the processor count); --picture also makes the
// map's picture (its pixels, not its PNG file).
// Prints: points=... seconds=... bytes=... and the run's own times
// (library=... formatting=... writing=... waiting=... picture=...).
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>

#include "conversion/ansi_code_page.h"
#include "conversion/channel_text_writer.h"
#include "conversion/conversion_threads.h"
#include "conversion/map_picture_of.h"
#include "conversion/progress.h"
#include "conversion/run_times.h"
#include "conversion/worker_pool.h"
#include "numbers/fpu_control.h"
#include "output/output_error.h"
#include "output/text_output.h"
#include "standin/standin_core_library.h"

namespace {

// Latin-1 both ways; enough for the generated projects' plain paths.
class Latin1CodePage final : public AnsiCodePage {
 public:
  std::string FromUtf16(std::u16string_view text) const override {
    std::string bytes;
    for (const char16_t c : text) bytes += c < 0x100 ? static_cast<char>(c) : '?';
    return bytes;
  }
  std::u16string ToUtf16(std::string_view bytes) const override {
    std::u16string text;
    for (const char b : bytes) text += static_cast<char16_t>(static_cast<unsigned char>(b));
    return text;
  }
  std::optional<std::string> PathForOpening(std::u16string_view path) const override { return FromUtf16(path); }
};

// A file, or nothing at all when no file is given.
class FileSink final : public ByteSink {
 public:
  explicit FileSink(std::FILE* file) : file_(file) {}
  void WriteBlock(const char* data, std::size_t size) override {
    bytes_ += size;
    if (file_ != nullptr && std::fwrite(data, 1, size, file_) != size) throw OutputError(112);
  }
  bool IsCharacterDevice() const override { return false; }
  std::uint64_t bytes() const { return bytes_; }

 private:
  std::FILE* file_;
  std::uint64_t bytes_ = 0;
};

// Steps counted like the run does, with a clock read per point.
class ClockedProgress final : public ConversionProgress {
 public:
  bool StepPhase() override {
    last_ = std::chrono::steady_clock::now();
    return true;
  }
  void BeginPoints(std::int64_t total) override { total_ = total; }
  bool StepPoint() override {
    ++points_;
    last_ = std::chrono::steady_clock::now();
    return true;
  }
  std::int64_t points() const { return points_; }

 private:
  std::int64_t total_ = 0;
  std::int64_t points_ = 0;
  std::chrono::steady_clock::time_point last_;
};

}  // namespace

int main(int argc, char** argv) {
  const bool picture = argc == 4 && std::string(argv[1]) == "--picture";
  if (argc != 3 && !picture) {
    std::fprintf(stderr, "usage: convert-bench [--picture] PROJECT.cpr OUTPUT|-\n");
    return 2;
  }
  SetExtendedPrecisionControlWord();
  const std::string project = argv[argc - 2];
  const std::string outputPath = argv[argc - 1];
  std::FILE* file = nullptr;
  if (outputPath != "-" && (file = std::fopen(outputPath.c_str(), "wb")) == nullptr) {
    std::fprintf(stderr, "convert-bench: cannot create %s\n", outputPath.c_str());
    return 1;
  }
  if (file != nullptr) std::setvbuf(file, nullptr, _IONBF, 0);
  try {
    const auto start = std::chrono::steady_clock::now();
    StandinCoreLibrary library;
    const Latin1CodePage codePage;
    FileSink sink(file);
    TextOutput output(sink);
    ClockedProgress progress;
    RunBuffers buffers;
    const int threads = ConversionThreadsFromEnvironment();
    WorkerPool workers(threads - 1);
    RunTimes times;
    const std::u16string path(project.begin(), project.end());
    std::optional<MapPictureOf> map;
    if (picture) map.emplace(path, codePage);
    const ConvertOutcome outcome = ConvertProject(
        path, output, progress, library, codePage, buffers,
        PointFormatting{.workers = threads > 1 ? &workers : nullptr, .times = &times}, map ? &*map : nullptr);
    output.Flush();
    if (map) {
      const auto pictureStart = RunClock::now();
      const MapPictureResult result = map->Finish();
      times.picture = SecondsBetween(pictureStart, RunClock::now());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (file != nullptr && std::fclose(file) != 0) throw OutputError(112);
    if (outcome.result != ConvertResult::Converted) {
      std::fprintf(stderr, "convert-bench: %s was not converted (mode %d)\n", project.c_str(), outcome.projectMode);
      return 1;
    }
    std::printf(
        "points=%lld seconds=%.4f bytes=%llu library=%.4f formatting=%.4f writing=%.4f waiting=%.4f picture=%.4f\n",
        static_cast<long long>(progress.points()), seconds, static_cast<unsigned long long>(sink.bytes()),
        times.library, times.formatting, times.writing, times.waiting, times.picture);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "convert-bench: %s: %s\n", project.c_str(), e.what());
    return 1;
  }
  return 0;
}
