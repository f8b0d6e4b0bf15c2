/*
 * Passes each operation of the interface on to the imported function of the same name. Handles,
 * point numbers and results go through unchanged and unchecked, so the caller answers for a valid
 * handle and index. The leading :: is needed: inside a member the plain name finds the member
 * itself, and where the arguments match, the call would recurse without end.
 */
#include "core/linked_core_library.h"

#include "core/HKLCore5Lib.h"

// The interface has no flags parameter; the library is always given 0.
ProjectHandle LinkedCoreLibrary::PrjOpen(const char* ansiPath) { return ::PrjOpen(ansiPath, 0); }
void LinkedCoreLibrary::PrjClose(ProjectHandle project) { ::PrjClose(project); }
std::int32_t LinkedCoreLibrary::PrjGetProjectMode(ProjectHandle project) { return ::PrjGetProjectMode(project); }
std::int32_t LinkedCoreLibrary::PrjGetXCells(ProjectHandle project) { return ::PrjGetXCells(project); }
std::int32_t LinkedCoreLibrary::PrjGetYCells(ProjectHandle project) { return ::PrjGetYCells(project); }
// The library's integer answer is dropped here, as in PrjClose and PhaseGetCrySet, because the
// interface returns nothing for these.
void LinkedCoreLibrary::HeadGet(HeadRecord* record, ProjectHandle project) { ::HeadGet(record, project); }
std::int32_t LinkedCoreLibrary::PhaseGetCount(ProjectHandle project) { return ::PhaseGetCount(project); }
// The record must be a whole CrySetRecord, 8560 bytes, since that is the size the library fills.
void LinkedCoreLibrary::PhaseGetCrySet(CrySetRecord* record, ProjectHandle project, std::int32_t phase) {
  ::PhaseGetCrySet(record, project, phase);
}
std::int32_t LinkedCoreLibrary::MeasGetPhaseID(ProjectHandle project, std::int32_t point) {
  return ::MeasGetPhaseID(project, point);
}
std::int32_t LinkedCoreLibrary::MeasGetNumberOfBands(ProjectHandle project, std::int32_t point) {
  return ::MeasGetNumberOfBands(project, point);
}
std::int32_t LinkedCoreLibrary::MeasGetErrorCode(ProjectHandle project, std::int32_t point) {
  return ::MeasGetErrorCode(project, point);
}
double LinkedCoreLibrary::MeasGetEuler1(ProjectHandle project, std::int32_t point) {
  return ::MeasGetEuler1(project, point);
}
double LinkedCoreLibrary::MeasGetEuler2(ProjectHandle project, std::int32_t point) {
  return ::MeasGetEuler2(project, point);
}
double LinkedCoreLibrary::MeasGetEuler3(ProjectHandle project, std::int32_t point) {
  return ::MeasGetEuler3(project, point);
}
double LinkedCoreLibrary::MeasGetMAD(ProjectHandle project, std::int32_t point) { return ::MeasGetMAD(project, point); }
std::int32_t LinkedCoreLibrary::MeasGetBandContrast(ProjectHandle project, std::int32_t point) {
  return ::MeasGetBandContrast(project, point);
}
std::int32_t LinkedCoreLibrary::MeasGetBandSlope(ProjectHandle project, std::int32_t point) {
  return ::MeasGetBandSlope(project, point);
}
