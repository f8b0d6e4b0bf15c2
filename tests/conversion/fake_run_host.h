// A run host with its queue, progress bar, messages and output files in
// memory, and a clock the test drives.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "conversion/conversion_run.h"
#include "memory_output.h"
#include "output/output_error.h"
#include "output/temporary_output_name.h"

// The "disk": file contents by path. An output is written under its
// temporary name (the tag is 0) and put in place when it is closed.
struct FakeDisk {
  std::map<std::u16string, std::string> files;
  std::map<std::u16string, std::int32_t> createFails;  // output path -> error code
  std::map<std::u16string, std::int32_t> flushFails;   // output path -> error code: a delayed write fails
  std::set<std::u16string> closeFails;                 // output paths
  std::map<std::u16string, std::int32_t> deleteFails;  // temporary path -> error code: the deletion is refused
  std::map<std::u16string, std::size_t> writeRoom;     // output path -> bytes that fit before writes fail (code 112)
};

class FakeOutputFile final : public OutputFile {
 public:
  FakeOutputFile(FakeDisk& disk, std::u16string path)
      : disk_(disk), path_(std::move(path)), temporary_(TemporaryOutputPath(path_, 0)), text_(sink_) {
    disk_.files[temporary_];
    const auto room = disk_.writeRoom.find(path_);
    if (room != disk_.writeRoom.end()) sink_.room = room->second;
  }
  TextOutput& Text() override { return text_; }
  void Close() override {
    text_.Flush();
    disk_.files[temporary_] = sink_.bytes;
    const auto flushFails = disk_.flushFails.find(path_);
    if (flushFails != disk_.flushFails.end()) throw OutputError(flushFails->second);
    if (disk_.closeFails.count(path_)) throw OutputError(112);
    disk_.files[path_] = sink_.bytes;
    disk_.files.erase(temporary_);
  }
  AbandonResult Abandon() noexcept override {
    text_.Discard();
    const auto fail = disk_.deleteFails.find(temporary_);
    if (fail == disk_.deleteFails.end()) {
      disk_.files.erase(temporary_);
      return {};
    }
    disk_.files[temporary_].clear();
    return {.removed = false, .code = fail->second};
  }
  std::u16string PathWritten() const override { return temporary_; }

 private:
  FakeDisk& disk_;
  std::u16string path_;
  std::u16string temporary_;
  MemorySink sink_;  // before text_, which holds it
  TextOutput text_;
};

// The queue and the host in one, as the window is.
class FakeRunHost final : public RunQueue, public RunHost {
 public:
  std::vector<std::u16string> queue;
  int firstSelected = 0;  // how often the first entry was taken up
  bool progressShown = false;
  std::int32_t range = -1, position = -1;
  std::u16string status;
  std::vector<std::u16string> converted;  // outputs, as RemoveConverted names them
  std::vector<ConvertedOutputs> convertedOutputs;
  std::uint64_t clock = 0;
  std::uint64_t tick = 0;       // added to the clock at every reading
  std::uint64_t eventCost = 0;  // what one round of events takes (a slow screen)
  int eventRounds = 0;
  std::function<void()> onEvents;
  bool stop = false;
  FakeDisk disk;

  int Count() override { return static_cast<int>(queue.size()); }
  std::u16string First() override { return queue.at(0); }
  void SelectFirst() override { ++firstSelected; }
  void RemoveConverted(const ConvertedOutputs& outputs) override {
    queue.erase(queue.begin());
    converted.push_back(outputs.text);
    convertedOutputs.push_back(outputs);
  }
  // A picture as the test reads it back: its size, then each pixel's blue,
  // green and red, row by row (no padding), then each label's text.
  std::string EncodePicture(MapPictureResult& picture) override {
    ++picturesEncoded;
    if (pictureEncodingFails) throw std::runtime_error("no picture today");
    std::string bytes = std::to_string(picture.image.width()) + "x" + std::to_string(picture.image.height()) + "\n";
    for (std::int32_t y = 0; y < picture.image.height(); ++y) {
      for (std::int32_t x = 0; x < picture.image.width(); ++x) {
        const Rgb colour = picture.image.At(x, y);
        bytes += static_cast<char>(colour.blue), bytes += static_cast<char>(colour.green),
            bytes += static_cast<char>(colour.red);
      }
    }
    return bytes;
  }
  int picturesEncoded = 0;
  bool pictureEncodingFails = false;
  void ShowProgress() override { progressShown = true; }
  void SetProgressRange(std::int32_t maximum) override { range = maximum; }
  void SetProgressPosition(std::int32_t p) override { position = p; }
  void SetStatus(std::u16string_view text) override { status = text; }
  void ProcessPendingEvents() override {
    ++eventRounds;
    clock += eventCost;
    if (onEvents) onEvents();
  }
  bool StopRequested() override { return stop; }
  std::uint64_t NowMilliseconds() override { return clock += tick; }
  std::unique_ptr<OutputFile> CreateOutput(std::u16string_view path) override {
    const auto fail = disk.createFails.find(std::u16string(path));
    if (fail != disk.createFails.end()) throw OutputError(fail->second);
    return std::make_unique<FakeOutputFile>(disk, std::u16string(path));
  }
  bool IsSameFile(std::u16string_view a, std::u16string_view b) override {
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [&](char16_t x, char16_t y) { return lower(x) == lower(y); });
  }
};
