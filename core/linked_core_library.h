// The core library interface backed by the hklcore5.dll the program is linked
// against (Windows only).
#pragma once

#include "core/core_library.h"

// Lets code written against CoreLibrary reach the DLL without including a Windows header. The
// class holds no state: a project is known only by the handle PrjOpen answers, which the caller
// passes to the later calls and finally to PrjClose. Objects are therefore interchangeable, and
// destroying one closes no project. The library must be bound before the first operation is
// called, because each import is resolved on its first use.
class LinkedCoreLibrary final : public CoreLibrary {
 public:
  ProjectHandle PrjOpen(const char* ansiPath) override;
  void PrjClose(ProjectHandle project) override;
  std::int32_t PrjGetProjectMode(ProjectHandle project) override;
  std::int32_t PrjGetXCells(ProjectHandle project) override;
  std::int32_t PrjGetYCells(ProjectHandle project) override;
  void HeadGet(HeadRecord* record, ProjectHandle project) override;
  std::int32_t PhaseGetCount(ProjectHandle project) override;
  void PhaseGetCrySet(CrySetRecord* record, ProjectHandle project, std::int32_t phase) override;
  std::int32_t MeasGetPhaseID(ProjectHandle project, std::int32_t point) override;
  std::int32_t MeasGetNumberOfBands(ProjectHandle project, std::int32_t point) override;
  std::int32_t MeasGetErrorCode(ProjectHandle project, std::int32_t point) override;
  double MeasGetEuler1(ProjectHandle project, std::int32_t point) override;
  double MeasGetEuler2(ProjectHandle project, std::int32_t point) override;
  double MeasGetEuler3(ProjectHandle project, std::int32_t point) override;
  double MeasGetMAD(ProjectHandle project, std::int32_t point) override;
  std::int32_t MeasGetBandContrast(ProjectHandle project, std::int32_t point) override;
  std::int32_t MeasGetBandSlope(ProjectHandle project, std::int32_t point) override;
};
