// The core library interface answered by the stand-in's own code, without a
// DLL: lets native tests and tools read real project files. It registers
// itself when made, as the program does at start-up.
#pragma once

#include <string>

#include "core/core_library.h"
#include "standin/standin_library.h"

// Passes each call straight to a StandinLibrary of its own, so a handle is valid only with the
// object that gave it. The test keys BusyWhile and FaultAtPoint have no effect here: the library
// only reports them, and nothing in this class waits or crashes on them.
class StandinCoreLibrary final : public CoreLibrary {
 public:
  // Open answers 0 until the library is registered, so this must come before the first PrjOpen.
  StandinCoreLibrary() { library_.Register(); }

  // Why the last PrjOpen answered 0.
  const std::string& lastOpenError() const { return library_.lastOpenError(); }

  ProjectHandle PrjOpen(const char* ansiPath) override { return library_.Open(ansiPath); }
  void PrjClose(ProjectHandle project) override { library_.Close(project); }
  std::int32_t PrjGetProjectMode(ProjectHandle project) override { return library_.ProjectMode(project); }
  std::int32_t PrjGetXCells(ProjectHandle project) override { return library_.XCells(project); }
  std::int32_t PrjGetYCells(ProjectHandle project) override { return library_.YCells(project); }
  // The library's 1 or 0 is dropped; for a handle that is not open the record simply stays as the
  // caller set it.
  void HeadGet(HeadRecord* record, ProjectHandle project) override { library_.FillHead(record, project); }
  std::int32_t PhaseGetCount(ProjectHandle project) override { return library_.PhaseCount(project); }
  // The caller cannot tell a missing phase from one without keys, since both leave the record
  // unchanged. Filling the record beforehand gives known values for absent keys.
  void PhaseGetCrySet(CrySetRecord* record, ProjectHandle project, std::int32_t phase) override {
    library_.FillCrySet(record, project, phase);
  }
  std::int32_t MeasGetPhaseID(ProjectHandle project, std::int32_t point) override {
    return library_.PhaseId(project, point);
  }
  std::int32_t MeasGetNumberOfBands(ProjectHandle project, std::int32_t point) override {
    return library_.NumberOfBands(project, point);
  }
  std::int32_t MeasGetErrorCode(ProjectHandle project, std::int32_t point) override {
    return library_.ErrorCode(project, point);
  }
  double MeasGetEuler1(ProjectHandle project, std::int32_t point) override { return library_.Euler1(project, point); }
  double MeasGetEuler2(ProjectHandle project, std::int32_t point) override { return library_.Euler2(project, point); }
  double MeasGetEuler3(ProjectHandle project, std::int32_t point) override { return library_.Euler3(project, point); }
  double MeasGetMAD(ProjectHandle project, std::int32_t point) override { return library_.Mad(project, point); }
  std::int32_t MeasGetBandContrast(ProjectHandle project, std::int32_t point) override {
    return library_.BandContrast(project, point);
  }
  std::int32_t MeasGetBandSlope(ProjectHandle project, std::int32_t point) override {
    return library_.BandSlope(project, point);
  }

 private:
  // Owns the open projects, so destroying this object also releases those never closed.
  standin::StandinLibrary library_;
};
