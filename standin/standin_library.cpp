/*
 * Keeps the open projects in a map by handle and answers each call from it. Open has the project
 * file read and stores the result; the other calls look the handle up through Find, and the point
 * calls go on through PointAt to the project's point store. An absent key and an unknown handle
 * both answer 0, so callers cannot tell them apart. Unregistering stops new opens only: projects
 * already open keep answering.
 */
#include "standin/standin_library.h"

#include <cstring>
#include <limits>

#include "standin/project_reader.h"

namespace standin {
namespace {

// Touches only the bytes of the given writes. There is no bounds check here, so the record must be
// of the type whose offsets the writes were made from.
void Apply(const std::vector<FieldWrite>& writes, void* record) {
  for (const FieldWrite& write : writes)
    std::memcpy(static_cast<char*>(record) + write.offset, write.bytes.data(), write.bytes.size());
}

}  // namespace

std::int32_t StandinLibrary::Open(const char* path) {
  if (!registered_) {
    lastOpenError_ = "PrjOpen before AppRegister";
    return 0;
  }
  if (path == nullptr) {
    lastOpenError_ = "PrjOpen without a path";
    return 0;
  }
  // The counter is 64 bits wide so that it can pass the last handle without overflow: after
  // 2147483647 is given out it holds 2147483648, and this test refuses the next open.
  if (nextHandle_ > std::numeric_limits<std::int32_t>::max()) {
    lastOpenError_ = "no handles left";
    return 0;
  }
  ReadResult result = ReadProjectFile(path);
  if (!result.project) {
    lastOpenError_ = result.error;
    return 0;
  }
  lastOpenError_.clear();
  // Taken only after a successful read, so a failed open uses up no handle.
  auto handle = static_cast<std::int32_t>(nextHandle_++);
  open_.emplace(handle, std::move(result.project));
  return handle;
}

// Erasing the entry destroys the project and its point store; a second close of the same handle
// answers 0.
std::int32_t StandinLibrary::Close(std::int32_t handle) { return open_.erase(handle) ? 1 : 0; }

// The pointer is valid until the handle is closed. It is non-const, though the method is const, so
// that PointAt can read through the project's store.
Project* StandinLibrary::Find(std::int32_t handle) const {
  auto found = open_.find(handle);
  return found == open_.end() ? nullptr : found->second.get();
}

std::int32_t StandinLibrary::ProjectMode(std::int32_t handle) const {
  const Project* project = Find(handle);
  return project ? project->mode.value_or(0) : 0;
}
std::int32_t StandinLibrary::XCells(std::int32_t handle) const {
  const Project* project = Find(handle);
  return project ? project->xCells.value_or(0) : 0;
}
std::int32_t StandinLibrary::YCells(std::int32_t handle) const {
  const Project* project = Find(handle);
  return project ? project->yCells.value_or(0) : 0;
}
std::int32_t StandinLibrary::PhaseCount(std::int32_t handle) const {
  const Project* project = Find(handle);
  return project ? project->phaseCount.value_or(0) : 0;
}

std::int32_t StandinLibrary::FillHead(HeadRecord* record, std::int32_t handle) const {
  const Project* project = Find(handle);
  if (project == nullptr || record == nullptr) return 0;
  Apply(project->header, record);
  return 1;
}

std::int32_t StandinLibrary::FillCrySet(CrySetRecord* record, std::int32_t handle, std::int32_t phase) const {
  const Project* project = Find(handle);
  if (project == nullptr || record == nullptr) return 0;
  auto section = project->phases.find(phase);
  // A phase section without keys is found and answers 1, though it writes nothing.
  if (section == project->phases.end()) return 0;
  Apply(section->second, record);
  return 1;
}

bool StandinLibrary::FaultsAt(std::int32_t handle, std::int32_t index) const {
  const Project* project = Find(handle);
  // An empty optional never equals a number, so a project without the key never faults, not even
  // at point 0.
  return project != nullptr && project->faultAtPoint == index;
}

std::string StandinLibrary::BusyWhile(std::int32_t handle) const {
  const Project* project = Find(handle);
  return project != nullptr && project->busyWhile ? *project->busyWhile : std::string();
}

StoredPoint StandinLibrary::PointAt(std::int32_t handle, std::int32_t index) const {
  StoredPoint point;
  Project* project = Find(handle);
  // A failed Read may have filled part of point, so a fresh, zeroed one is returned.
  if (project == nullptr || !project->points->Read(index, point)) return StoredPoint{};
  return point;
}

// Each getter reads the whole point again through PointAt and picks one field; nothing is kept
// between calls here.
std::int32_t StandinLibrary::PhaseId(std::int32_t handle, std::int32_t index) const {
  return PointAt(handle, index).phase;
}
std::int32_t StandinLibrary::NumberOfBands(std::int32_t handle, std::int32_t index) const {
  return PointAt(handle, index).bands;
}
std::int32_t StandinLibrary::ErrorCode(std::int32_t handle, std::int32_t index) const {
  return PointAt(handle, index).error;
}
double StandinLibrary::Euler1(std::int32_t handle, std::int32_t index) const { return PointAt(handle, index).euler1; }
double StandinLibrary::Euler2(std::int32_t handle, std::int32_t index) const { return PointAt(handle, index).euler2; }
double StandinLibrary::Euler3(std::int32_t handle, std::int32_t index) const { return PointAt(handle, index).euler3; }
double StandinLibrary::Mad(std::int32_t handle, std::int32_t index) const { return PointAt(handle, index).mad; }
std::int32_t StandinLibrary::BandContrast(std::int32_t handle, std::int32_t index) const {
  return PointAt(handle, index).bandContrast;
}
std::int32_t StandinLibrary::BandSlope(std::int32_t handle, std::int32_t index) const {
  return PointAt(handle, index).bandSlope;
}

}  // namespace standin
