// The value kinds of a project file: whole numbers that must fit their type,
// and floating numbers parsed exactly to the nearest value of their type.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace standin {

std::optional<std::int32_t> ParseInt32(std::string_view text);
std::optional<std::int64_t> ParseInt64(std::string_view text);
// Optional "-", then a decimal number, "0x" and a hexadecimal one, "nan",
// "inf" or "infinity". A nonzero text whose value rounds to zero or to an
// infinity is refused; subnormal results are accepted.
std::optional<double> ParseFloat64(std::string_view text);
// The same syntax, rounded once, directly to the nearest float.
std::optional<float> ParseFloat32(std::string_view text);

}  // namespace standin
