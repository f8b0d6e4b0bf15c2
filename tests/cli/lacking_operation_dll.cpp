// A hklcore5.dll that lacks one operation (MeasGetBandSlope), as an older
// library would: it exports every other operation under the library's name
// and convention, and none of them does anything.
#include <cstdint>

#define LACKING_EXPORT extern "C" __declspec(dllexport) std::int32_t __stdcall

LACKING_EXPORT AppRegister(const char*, void*, std::int32_t) { return 0; }
LACKING_EXPORT AppUnregister() { return 0; }
LACKING_EXPORT PrjOpen(const char*, std::int32_t) { return 0; }
LACKING_EXPORT PrjClose(std::int32_t) { return 0; }
LACKING_EXPORT PrjGetProjectMode(std::int32_t) { return 0; }
LACKING_EXPORT PrjGetXCells(std::int32_t) { return 0; }
LACKING_EXPORT PrjGetYCells(std::int32_t) { return 0; }
LACKING_EXPORT HeadGet(void*, std::int32_t) { return 0; }
LACKING_EXPORT PhaseGetCount(std::int32_t) { return 0; }
LACKING_EXPORT PhaseGetCrySet(void*, std::int32_t, std::int32_t) { return 0; }
LACKING_EXPORT MeasGetPhaseID(std::int32_t, std::int32_t) { return 0; }
LACKING_EXPORT MeasGetNumberOfBands(std::int32_t, std::int32_t) { return 0; }
LACKING_EXPORT MeasGetErrorCode(std::int32_t, std::int32_t) { return 0; }
LACKING_EXPORT MeasGetEuler1(std::int32_t, std::int32_t) { return 0; }
LACKING_EXPORT MeasGetEuler2(std::int32_t, std::int32_t) { return 0; }
LACKING_EXPORT MeasGetEuler3(std::int32_t, std::int32_t) { return 0; }
LACKING_EXPORT MeasGetMAD(std::int32_t, std::int32_t) { return 0; }
LACKING_EXPORT MeasGetBandContrast(std::int32_t, std::int32_t) { return 0; }
