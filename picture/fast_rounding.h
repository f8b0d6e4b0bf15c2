// Floating values to integers on the per-point path. With SSE arithmetic a
// cast is one instruction. The 32-bit build's x87 code truncates by saving,
// changing and restoring the control word around each conversion; there
// lrint converts with one instruction (fistp) in the current rounding mode,
// and the results do not depend on that mode: NearestLevel is off by at most
// one level under another mode, FloorOf corrects lrint's answer to the floor
// under any mode.
#pragma once

#include <cmath>
#include <cstdint>

#if defined(__i386__) && !defined(__SSE2_MATH__)
#define VANTOREL_PICTURE_X87 1
#else
#define VANTOREL_PICTURE_X87 0
#endif

// floor(x) for x (finite) within the range of int.
inline int FloorOf(double x) {
#if VANTOREL_PICTURE_X87
  long whole = std::lrint(x);
#else
  long whole = static_cast<long>(x);
#endif
  if (static_cast<double>(whole) > x) --whole;
  return static_cast<int>(whole);
}

// The whole part of x (finite, 0 or more, within the range of int).
inline int WholeOf(double x) {
#if VANTOREL_PICTURE_X87
  return FloorOf(x);
#else
  return static_cast<int>(x);
#endif
}

inline int WholeOf(float x) {
#if VANTOREL_PICTURE_X87
  return FloorOf(x);
#else
  return static_cast<int>(x);
#endif
}

// A level 0 to 255, to the nearest; below 0 or not a number 0.
inline std::uint8_t NearestLevel(float value) {
  if (!(value > 0)) return 0;
  if (value >= 255) return 255;
#if VANTOREL_PICTURE_X87
  return static_cast<std::uint8_t>(std::lrint(value));
#else
  return static_cast<std::uint8_t>(value + 0.5f);
#endif
}
