// The drawing format's constants that more than one reader of the drawing needs, and its unit
// of angles.
#pragma once

#include <cstdint>

namespace morvane {

// The width of a name field of a table entry or a block table entry, NUL-padded.
inline constexpr std::int64_t kNameWidth = 32;
// The head of every entity record: kind, flags, record length, layer index, option bits. A
// record's length counts from the head's start.
inline constexpr std::uint16_t kRecordHeadSize = 8;

// The drawing stores angles in radians; the DXF file holds degrees:
// radians / 3.141592653589793 * 180.0, division first, as every angle in degrees is computed.
inline double toDegrees(double radians) { return radians / 3.141592653589793 * 180.0; }

}  // namespace morvane
