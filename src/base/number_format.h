// Number formatting that gives exactly the bytes of C's printf for the conversions the DXF
// and console texts use, without printf's cost.
#pragma once

#include <cstddef>

namespace morvane {

// Room that writeFixed needs for any value, at `precision` decimals: a sign, the 309 digits of
// DBL_MAX, the point and the decimals.
constexpr std::size_t fixedRoom(int precision) { return 311 + static_cast<std::size_t>(precision); }

// Writes `value` as "%.*f" would, without padding, at `out`, which has fixedRoom(precision)
// bytes; gives the end of the text. "inf", "-inf", "nan" and "-nan" included.
char* writeFixed(char* out, double value, int precision);

}  // namespace morvane
