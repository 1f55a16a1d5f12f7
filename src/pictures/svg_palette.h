// The drawing's 256 colour numbers as the colours of a picture on a white background.
#pragma once

#include <string_view>

namespace morvane {

// "#rrggbb" of colour number `number`: 1 to 6 red, yellow, green, cyan, blue, magenta; 7 black
// (white on a dark screen, black on the white page); 8 and 9 greys; 10 to 249 the 24 hues in
// steps of 15 degrees, each in five shades of full and of half colour; 250 to 255 greys. Any
// other number (0 BYBLOCK and 256 BYLAYER unresolved, a number out of range) is black.
std::string_view paletteColour(int number);

}  // namespace morvane
