// The exports of the stand-in hklcore5.dll: the library's operations with its
// stdcall convention and argument sizes (hklcore5.def lists them; the DLL is
// linked with --kill-at so the 32-bit names carry no @N).
#include <windows.h>

#include <cstdint>

#include "core/hkl5type.h"
#include "standin/standin_library.h"

namespace {

standin::StandinLibrary& Library() {
  static standin::StandinLibrary library;
  return library;
}

// A project's FaultAtPoint line makes the first call for that point crash as
// a library does on a damaged project: a write through a null pointer, an
// access violation that nothing in the library handles.
void CrashIfAsked(std::int32_t project, std::int32_t point) {
  if (!Library().FaultsAt(project, point)) return;
  // Volatile both: a real store through a pointer the compiler cannot see is
  // null (not a trap instruction in its place, nor nothing).
  volatile int* volatile nowhere = nullptr;
  *nowhere = 1;
}

// A project's BusyWhile line keeps PrjOpen from returning while the file it
// names exists (at most ten minutes): a library busy with a slow share or a
// huge project, for as long as a test needs, without the program's thread
// looking at its messages.
void WaitWhileBusy(std::int32_t project) {
  const std::string flag = Library().BusyWhile(project);
  if (flag.empty()) return;
  for (int waited = 0; waited < 10 * 60 * 20 && GetFileAttributesA(flag.c_str()) != INVALID_FILE_ATTRIBUTES; ++waited) {
    Sleep(50);
  }
}

}  // namespace

#define STANDIN_EXPORT extern "C" __declspec(dllexport)

STANDIN_EXPORT std::int32_t __stdcall AppRegister(const char*, void*, std::int32_t) {
  // The stand-in never calls the notification procedure.
  Library().Register();
  return 1;
}

STANDIN_EXPORT std::int32_t __stdcall AppUnregister() {
  Library().Unregister();
  return 1;
}

STANDIN_EXPORT std::int32_t __stdcall PrjOpen(const char* ansiPath, std::int32_t) {
  std::int32_t handle = Library().Open(ansiPath);
  WaitWhileBusy(handle);
  if (handle == 0) {
    // The caller only sees 0; the reason goes to the debugger channel
    // (WINEDEBUG=+debugstr under Wine).
    OutputDebugStringA(("hklcore5 stand-in: " + Library().lastOpenError() + "\n").c_str());
  }
  return handle;
}

STANDIN_EXPORT std::int32_t __stdcall PrjClose(std::int32_t project) { return Library().Close(project); }
STANDIN_EXPORT std::int32_t __stdcall PrjGetProjectMode(std::int32_t project) { return Library().ProjectMode(project); }
STANDIN_EXPORT std::int32_t __stdcall PrjGetXCells(std::int32_t project) { return Library().XCells(project); }
STANDIN_EXPORT std::int32_t __stdcall PrjGetYCells(std::int32_t project) { return Library().YCells(project); }
STANDIN_EXPORT std::int32_t __stdcall HeadGet(HeadRecord* record, std::int32_t project) {
  return Library().FillHead(record, project);
}
STANDIN_EXPORT std::int32_t __stdcall PhaseGetCount(std::int32_t project) { return Library().PhaseCount(project); }
STANDIN_EXPORT std::int32_t __stdcall PhaseGetCrySet(CrySetRecord* record, std::int32_t project, std::int32_t phase) {
  return Library().FillCrySet(record, project, phase);
}
STANDIN_EXPORT std::int32_t __stdcall MeasGetPhaseID(std::int32_t project, std::int32_t point) {
  CrashIfAsked(project, point);
  return Library().PhaseId(project, point);
}
STANDIN_EXPORT std::int32_t __stdcall MeasGetNumberOfBands(std::int32_t project, std::int32_t point) {
  CrashIfAsked(project, point);
  return Library().NumberOfBands(project, point);
}
STANDIN_EXPORT std::int32_t __stdcall MeasGetErrorCode(std::int32_t project, std::int32_t point) {
  CrashIfAsked(project, point);
  return Library().ErrorCode(project, point);
}
STANDIN_EXPORT double __stdcall MeasGetEuler1(std::int32_t project, std::int32_t point) {
  CrashIfAsked(project, point);
  return Library().Euler1(project, point);
}
STANDIN_EXPORT double __stdcall MeasGetEuler2(std::int32_t project, std::int32_t point) {
  CrashIfAsked(project, point);
  return Library().Euler2(project, point);
}
STANDIN_EXPORT double __stdcall MeasGetEuler3(std::int32_t project, std::int32_t point) {
  CrashIfAsked(project, point);
  return Library().Euler3(project, point);
}
STANDIN_EXPORT double __stdcall MeasGetMAD(std::int32_t project, std::int32_t point) {
  CrashIfAsked(project, point);
  return Library().Mad(project, point);
}
STANDIN_EXPORT std::int32_t __stdcall MeasGetBandContrast(std::int32_t project, std::int32_t point) {
  CrashIfAsked(project, point);
  return Library().BandContrast(project, point);
}
STANDIN_EXPORT std::int32_t __stdcall MeasGetBandSlope(std::int32_t project, std::int32_t point) {
  CrashIfAsked(project, point);
  return Library().BandSlope(project, point);
}
