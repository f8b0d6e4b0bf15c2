#include "conversion/point_line.h"

#include <cstring>

#include "numbers/fpu_control.h"

namespace {

// 180/π as the 80-bit pattern 0x4004:E52EE0D31E0FBDC4. It is one unit above
// the extended value nearest 180/π, and the angle columns depend on that last
// bit, so it is loaded as bytes rather than computed.
Extended DegreeFactor() {
  static constexpr unsigned char kPattern[10] = {0xC4, 0xBD, 0x0F, 0x1E, 0xD3, 0xE0, 0x2E, 0xE5, 0x04, 0x40};
  Extended factor = 0;
  std::memcpy(&factor, kPattern, sizeof kPattern);
  return factor;
}

// a × b rounded to 64 significant bits. The core library may change the x87
// control word when it is called (and a new thread may start with another
// one), so the product sets the word it relies on. The multiplication is one
// x87 instruction in a volatile asm statement: the compiler keeps it between
// the scope's loads of the control word (also volatile asm), and the operands
// stay in registers.
Extended ExtendedProduct(Extended a, Extended b) {
  const ExtendedPrecisionScope precision;
  Extended product;
  asm volatile("fmulp" : "=t"(product) : "0"(a), "u"(b) : "st(1)");
  return product;
}

// row × XCells + column in 32-bit arithmetic that wraps like the library's
// own index type instead of overflowing.
std::int32_t PointIndex(std::int32_t row, std::int32_t xCells, std::int32_t column) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(row) * static_cast<std::uint32_t>(xCells) +
                                   static_cast<std::uint32_t>(column));
}

std::int32_t LowByte(std::int32_t value) { return value & 0xFF; }

// The file always uses "." whatever the regional settings say.
constexpr char kSeparator = '.';

}  // namespace

void FetchPoint(CoreLibrary& library, ProjectHandle handle, std::int32_t row, std::int32_t column, std::int32_t xCells,
                PointValues& point) {
  const std::int32_t index = PointIndex(row, xCells, column);
  point.row = row;
  point.column = column;
  point.phase = library.MeasGetPhaseID(handle, index);
  point.bands = library.MeasGetNumberOfBands(handle, index);
  point.error = library.MeasGetErrorCode(handle, index);
  point.euler1 = library.MeasGetEuler1(handle, index);
  point.euler2 = library.MeasGetEuler2(handle, index);
  point.euler3 = library.MeasGetEuler3(handle, index);
  point.mad = library.MeasGetMAD(handle, index);
  point.bandContrast = library.MeasGetBandContrast(handle, index);
  point.bandSlope = library.MeasGetBandSlope(handle, index);
}

std::size_t FormatPointLine(const PointValues& point, const PointLineConstants& constants, char* out) {
  static const Extended degrees = DegreeFactor();
  char* at = out;
  const auto integer = [&at](std::int64_t value) {
    at += FormatInteger(value, at);
    *at++ = '\t';
  };
  const auto significant = [&at](Extended value) {
    at += FormatSignificant(6, value, kSeparator, at);
    *at++ = '\t';
  };
  integer(point.phase);
  significant(ExtendedProduct(point.column, constants.xStep));
  significant(ExtendedProduct(point.row, constants.yStep));
  integer(LowByte(point.bands));
  integer(LowByte(point.error));
  significant(ExtendedProduct(point.euler1, degrees));
  significant(ExtendedProduct(point.euler2, degrees));
  significant(ExtendedProduct(point.euler3, degrees));
  at += FormatWidth(point.mad, 6, 4, at);
  *at++ = '\t';
  integer(LowByte(point.bandContrast));
  integer(LowByte(point.bandSlope));
  *at++ = '\r';
  *at++ = '\n';
  return static_cast<std::size_t>(at - out);
}
