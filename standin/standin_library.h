// The state and answers of the stand-in core library: the registration flag
// and the open projects. Every call with a handle that is not open answers 0
// and writes nothing.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "core/hkl5type.h"
#include "standin/project.h"

namespace standin {

class StandinLibrary {
 public:
  void Register() { registered_ = true; }
  void Unregister() { registered_ = false; }

  // A new positive handle, never one given before; 0 when the library is not
  // registered or the file cannot be read (lastOpenError() says why).
  std::int32_t Open(const char* path);
  const std::string& lastOpenError() const { return lastOpenError_; }
  std::int32_t Close(std::int32_t handle);

  std::int32_t ProjectMode(std::int32_t handle) const;
  std::int32_t XCells(std::int32_t handle) const;
  std::int32_t YCells(std::int32_t handle) const;
  std::int32_t PhaseCount(std::int32_t handle) const;
  // Write the keys the project has; answer 1, or 0 when nothing could be written.
  std::int32_t FillHead(HeadRecord* record, std::int32_t handle) const;
  std::int32_t FillCrySet(CrySetRecord* record, std::int32_t handle, std::int32_t phase) const;

  // True for the point at which the project's FaultAtPoint asks the DLL to
  // crash (the portable library itself never does).
  bool FaultsAt(std::int32_t handle, std::int32_t index) const;
  // The file whose existence the project's BusyWhile line makes the DLL wait
  // out in PrjOpen; empty without the line.
  std::string BusyWhile(std::int32_t handle) const;

  // A point index with no stored point answers 0 from every call.
  std::int32_t PhaseId(std::int32_t handle, std::int32_t index) const;
  std::int32_t NumberOfBands(std::int32_t handle, std::int32_t index) const;
  std::int32_t ErrorCode(std::int32_t handle, std::int32_t index) const;
  double Euler1(std::int32_t handle, std::int32_t index) const;
  double Euler2(std::int32_t handle, std::int32_t index) const;
  double Euler3(std::int32_t handle, std::int32_t index) const;
  double Mad(std::int32_t handle, std::int32_t index) const;
  std::int32_t BandContrast(std::int32_t handle, std::int32_t index) const;
  std::int32_t BandSlope(std::int32_t handle, std::int32_t index) const;

 private:
  Project* Find(std::int32_t handle) const;
  StoredPoint PointAt(std::int32_t handle, std::int32_t index) const;

  bool registered_ = false;
  std::int64_t nextHandle_ = 1;
  std::string lastOpenError_;
  std::map<std::int32_t, std::unique_ptr<Project>> open_;
};

}  // namespace standin
