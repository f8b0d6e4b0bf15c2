// The operations of the core library as the converter uses them. The
// converter talks to this interface; on Windows it is backed by the linked
// hklcore5.dll (linked_core_library.h), in native tests by fakes or by the
// stand-in's reader.
#pragma once

#include <cstdint>

#include "core/hkl5type.h"

using ProjectHandle = std::int32_t;

class CoreLibrary {
 public:
  virtual ~CoreLibrary() = default;

  // Answers a positive handle, or 0 (or below) when the project cannot be opened.
  virtual ProjectHandle PrjOpen(const char* ansiPath) = 0;
  virtual void PrjClose(ProjectHandle project) = 0;
  virtual std::int32_t PrjGetProjectMode(ProjectHandle project) = 0;
  virtual std::int32_t PrjGetXCells(ProjectHandle project) = 0;
  virtual std::int32_t PrjGetYCells(ProjectHandle project) = 0;
  virtual void HeadGet(HeadRecord* record, ProjectHandle project) = 0;
  virtual std::int32_t PhaseGetCount(ProjectHandle project) = 0;
  virtual void PhaseGetCrySet(CrySetRecord* record, ProjectHandle project, std::int32_t phase) = 0;

  // Per-point measurements. The integer results are the library's whole
  // 32-bit answers; taking the low 8 bits is the caller's work.
  virtual std::int32_t MeasGetPhaseID(ProjectHandle project, std::int32_t point) = 0;
  virtual std::int32_t MeasGetNumberOfBands(ProjectHandle project, std::int32_t point) = 0;
  virtual std::int32_t MeasGetErrorCode(ProjectHandle project, std::int32_t point) = 0;
  virtual double MeasGetEuler1(ProjectHandle project, std::int32_t point) = 0;
  virtual double MeasGetEuler2(ProjectHandle project, std::int32_t point) = 0;
  virtual double MeasGetEuler3(ProjectHandle project, std::int32_t point) = 0;
  virtual double MeasGetMAD(ProjectHandle project, std::int32_t point) = 0;
  virtual std::int32_t MeasGetBandContrast(ProjectHandle project, std::int32_t point) = 0;
  virtual std::int32_t MeasGetBandSlope(ProjectHandle project, std::int32_t point) = 0;
};
