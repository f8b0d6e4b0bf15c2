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

// The "disk": file contents by path, written when a file is closed.
struct FakeDisk {
  std::map<std::u16string, std::string> files;
  std::map<std::u16string, std::int32_t> createFails;  // path -> error code
  std::set<std::u16string> closeFails;
  std::map<std::u16string, std::int32_t> deleteFails;  // path -> error code: a reader holds it
  std::map<std::u16string, std::size_t> writeRoom;     // path -> bytes that fit before writes fail (code 112)
};

class FakeOutputFile final : public OutputFile {
 public:
  FakeOutputFile(FakeDisk& disk, std::u16string path) : disk_(disk), path_(std::move(path)), text_(sink_) {
    disk_.files[path_];  // created, or an existing file emptied
    const auto room = disk_.writeRoom.find(path_);
    if (room != disk_.writeRoom.end()) sink_.room = room->second;
  }
  TextOutput& Text() override { return text_; }
  void Close() override {
    if (disk_.closeFails.count(path_)) throw OutputError(112);
    text_.Flush();
    disk_.files[path_] = sink_.bytes;
  }
  AbandonResult Abandon() noexcept override {
    text_.Discard();
    const auto fail = disk_.deleteFails.find(path_);
    if (fail == disk_.deleteFails.end()) {
      disk_.files.erase(path_);
      return {};
    }
    disk_.files[path_].clear();
    return {.removed = false, .code = fail->second};
  }

 private:
  FakeDisk& disk_;
  std::u16string path_;
  MemorySink sink_;  // before text_, which holds it
  TextOutput text_;
};

class FakeRunHost final : public RunHost {
 public:
  std::vector<std::u16string> queue;
  std::set<int> selected;
  bool progressShown = false;
  std::int32_t range = -1, position = -1;
  std::u16string status;
  std::vector<std::u16string> converted;  // outputs, as ProjectConverted reports them
  std::vector<std::u16string> countMessages;
  bool terminationRequested = false;
  std::uint64_t clock = 0;
  std::uint64_t tick = 0;       // added to the clock at every reading
  std::uint64_t eventCost = 0;  // what one round of events takes (a slow screen)
  int eventRounds = 0;
  std::function<void()> onEvents;
  bool stop = false;
  FakeDisk disk;

  int QueueCount() override { return static_cast<int>(queue.size()); }
  std::u16string QueueEntry(int index) override { return queue.at(index); }
  void SelectQueueEntry(int index) override { selected.insert(index); }
  void RemoveQueueEntry(int index) override { queue.erase(queue.begin() + index); }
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
  void ProjectConverted(std::u16string_view, std::u16string_view output) override { converted.emplace_back(output); }
  void ShowCountMessage(std::u16string_view text) override { countMessages.emplace_back(text); }
  void RequestTermination() override { terminationRequested = true; }
};
