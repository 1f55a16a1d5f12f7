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

// Room that writeShortest needs for any value: the text and the 16-byte blocks it is stored in.
inline constexpr std::size_t kShortestRoom = 48;

// Writes `value` in the shortest form that reads back as the same double (std::to_chars without
// a precision), with ".0" added where that form has neither a point nor an exponent ("25.4",
// "1.0", "-0.0", "1e+20"), at `out`, which has kShortestRoom bytes; gives the end of the text.
char* writeShortest(char* out, double value);

}  // namespace morvane
