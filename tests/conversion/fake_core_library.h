// A core library answering from projects held in memory, recording the calls
// that matter to the tests (open, close, which projects are open).
#pragma once

#include <cstring>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/core_library.h"

struct FakePoint {
  std::int32_t phase = 1, bands = 8, error = 0;
  double euler1 = 0, euler2 = 0, euler3 = 0, mad = 0.5;
  std::int32_t bc = 100, bs = 120;
};

struct FakeProject {
  std::int32_t mode = 2;
  std::int32_t xCells = 0, yCells = 0;
  // Writes the fields the "library" fills; absent writers leave the buffer alone.
  std::function<void(HeadRecord&)> fillHead{};
  std::vector<std::function<void(CrySetRecord&)>> phases{};
  std::int32_t phaseCount = -1;     // answered instead of the number of phases when not negative
  std::vector<FakePoint> points{};  // index order; missing ones answer 0
  std::int32_t failAtPoint = -1;    // MeasGetPhaseID throws there, as a failure in mid-file
};

class FakeCoreLibrary final : public CoreLibrary {
 public:
  std::map<std::string, FakeProject> projects;  // by ANSI path
  std::vector<std::string> opened;              // paths passed to PrjOpen
  std::vector<ProjectHandle> closed;

  int OpenCount() const { return static_cast<int>(open_.size()); }

  ProjectHandle PrjOpen(const char* ansiPath) override {
    opened.emplace_back(ansiPath);
    const auto it = projects.find(ansiPath);
    if (it == projects.end()) return 0;
    const ProjectHandle handle = nextHandle_++;
    open_[handle] = &it->second;
    return handle;
  }
  void PrjClose(ProjectHandle project) override {
    closed.push_back(project);
    open_.erase(project);
  }
  std::int32_t PrjGetProjectMode(ProjectHandle h) override { return Get(h).mode; }
  std::int32_t PrjGetXCells(ProjectHandle h) override { return Get(h).xCells; }
  std::int32_t PrjGetYCells(ProjectHandle h) override { return Get(h).yCells; }
  void HeadGet(HeadRecord* record, ProjectHandle h) override {
    if (Get(h).fillHead) Get(h).fillHead(*record);
  }
  std::int32_t PhaseGetCount(ProjectHandle h) override {
    return Get(h).phaseCount >= 0 ? Get(h).phaseCount : static_cast<std::int32_t>(Get(h).phases.size());
  }
  void PhaseGetCrySet(CrySetRecord* record, ProjectHandle h, std::int32_t phase) override {
    const auto& phases = Get(h).phases;
    if (phase >= 1 && static_cast<std::size_t>(phase) <= phases.size()) phases[phase - 1](*record);
  }
  std::int32_t MeasGetPhaseID(ProjectHandle h, std::int32_t i) override {
    if (i == Get(h).failAtPoint) throw std::runtime_error("failure at a point");
    return Point(h, i).phase;
  }
  std::int32_t MeasGetNumberOfBands(ProjectHandle h, std::int32_t i) override { return Point(h, i).bands; }
  std::int32_t MeasGetErrorCode(ProjectHandle h, std::int32_t i) override { return Point(h, i).error; }
  double MeasGetEuler1(ProjectHandle h, std::int32_t i) override { return Point(h, i).euler1; }
  double MeasGetEuler2(ProjectHandle h, std::int32_t i) override { return Point(h, i).euler2; }
  double MeasGetEuler3(ProjectHandle h, std::int32_t i) override { return Point(h, i).euler3; }
  double MeasGetMAD(ProjectHandle h, std::int32_t i) override { return Point(h, i).mad; }
  std::int32_t MeasGetBandContrast(ProjectHandle h, std::int32_t i) override { return Point(h, i).bc; }
  std::int32_t MeasGetBandSlope(ProjectHandle h, std::int32_t i) override { return Point(h, i).bs; }

 private:
  FakeProject& Get(ProjectHandle h) { return *open_.at(h); }
  FakePoint Point(ProjectHandle h, std::int32_t i) {
    const auto& points = Get(h).points;
    return i >= 0 && static_cast<std::size_t>(i) < points.size() ? points[i] : FakePoint{0, 0, 0, 0, 0, 0, 0, 0, 0};
  }
  std::map<ProjectHandle, FakeProject*> open_;
  ProjectHandle nextHandle_ = 1;
};

// Copies text into a record's fixed-size field, with a NUL when it is shorter.
template <std::size_t N>
void SetField(char (&field)[N], std::string_view text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), text.size() < N ? text.size() : N);
}
