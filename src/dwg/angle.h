// Angles: the drawing stores them in radians; the DXF file holds degrees.
#pragma once

namespace morvane {

// radians / 3.141592653589793 * 180.0, division first, as every angle in degrees is computed.
inline double toDegrees(double radians) { return radians / 3.141592653589793 * 180.0; }

}  // namespace morvane
