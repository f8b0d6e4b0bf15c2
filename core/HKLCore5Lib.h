// The operations of hklcore5.dll. Every operation is stdcall; integers and
// handles are 32-bit. On i686 the import library (hklcore5.def, made with
// dlltool -k) binds the decorated call sites such as _PrjOpen@8 to the
// undecorated export names the library has. The import library is a
// delay-load one: each operation binds on its first call to the library that
// BindCoreLibrary (win32_core_library_binding.h) has loaded and checked.
//
// Floating results are declared double on both targets: on i686 a double
// arrives in ST(0) like the library's result, whereas mingw's x86_64 ABI would
// return a long double through a hidden pointer.
#pragma once

#ifndef _WIN32
#error "HKLCore5Lib.h declares the Windows core library; portable code uses core/core_library.h"
#endif

#include <cstdint>

#include "core/hkl5type.h"

// The notification procedure handed to AppRegister: six 32-bit arguments
// (24 bytes on the stack, popped by the callee).
using CoreNotifyProc = void(__stdcall*)(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                        std::int32_t);

// The program's notification procedure; it does nothing.
extern "C" void __stdcall CoreNotify(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, std::int32_t e,
                                     std::int32_t f);

#define HKLCORE5_IMPORT extern "C" __declspec(dllimport)

HKLCORE5_IMPORT std::int32_t __stdcall AppRegister(const char* iniName, CoreNotifyProc notify, std::int32_t flags);
// Declared for completeness; the program never unregisters.
HKLCORE5_IMPORT std::int32_t __stdcall AppUnregister();

HKLCORE5_IMPORT std::int32_t __stdcall PrjOpen(const char* ansiPath, std::int32_t flags);
HKLCORE5_IMPORT std::int32_t __stdcall PrjClose(std::int32_t project);
HKLCORE5_IMPORT std::int32_t __stdcall PrjGetProjectMode(std::int32_t project);
HKLCORE5_IMPORT std::int32_t __stdcall PrjGetXCells(std::int32_t project);
HKLCORE5_IMPORT std::int32_t __stdcall PrjGetYCells(std::int32_t project);

HKLCORE5_IMPORT std::int32_t __stdcall HeadGet(HeadRecord* record, std::int32_t project);

HKLCORE5_IMPORT std::int32_t __stdcall PhaseGetCount(std::int32_t project);
HKLCORE5_IMPORT std::int32_t __stdcall PhaseGetCrySet(CrySetRecord* record, std::int32_t project, std::int32_t phase);

HKLCORE5_IMPORT std::int32_t __stdcall MeasGetPhaseID(std::int32_t project, std::int32_t point);
HKLCORE5_IMPORT std::int32_t __stdcall MeasGetNumberOfBands(std::int32_t project, std::int32_t point);
HKLCORE5_IMPORT std::int32_t __stdcall MeasGetErrorCode(std::int32_t project, std::int32_t point);
HKLCORE5_IMPORT double __stdcall MeasGetEuler1(std::int32_t project, std::int32_t point);
HKLCORE5_IMPORT double __stdcall MeasGetEuler2(std::int32_t project, std::int32_t point);
HKLCORE5_IMPORT double __stdcall MeasGetEuler3(std::int32_t project, std::int32_t point);
HKLCORE5_IMPORT double __stdcall MeasGetMAD(std::int32_t project, std::int32_t point);
HKLCORE5_IMPORT std::int32_t __stdcall MeasGetBandContrast(std::int32_t project, std::int32_t point);
HKLCORE5_IMPORT std::int32_t __stdcall MeasGetBandSlope(std::int32_t project, std::int32_t point);

#undef HKLCORE5_IMPORT
