#include "pictures/svg_palette.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace morvane {

namespace {

using Colour = std::array<char, 8>;  // "#rrggbb" and its end

Colour hex(int red, int green, int blue) {
  Colour colour{};
  std::snprintf(colour.data(), colour.size(), "#%02x%02x%02x", red, green, blue);
  return colour;
}

// The colours of numbers 10 to 249: number / 10 - 1 picks the hue (0 red, 1 15 degrees towards
// yellow...), the last digit the shade: 0 and 1 at full value, 2 and 3 at 80 %, then 60 %, 50 %
// and 30 %; an odd digit mixes the hue half and half with white before it is shaded.
Colour hueColour(int number) {
  static constexpr std::array<int, 5> kValues = {255, 204, 153, 127, 76};
  const double hue = (number / 10 - 1) * 15.0;
  const auto channel = [&](double offset) {  // the HSV channel at full saturation, from 0 to 1
    const double angle = std::fmod(hue + offset, 360.0);
    if (angle < 60) return 1.0;
    if (angle < 120) return (120 - angle) / 60;
    if (angle < 240) return 0.0;
    if (angle < 300) return (angle - 240) / 60;
    return 1.0;
  };
  const int digit = number % 10;
  const int value = kValues[digit / 2];
  const auto shade = [&](double full) {
    const double mixed = digit % 2 == 1 ? 0.5 + full / 2 : full;
    return static_cast<int>(value * mixed);
  };
  return hex(shade(channel(0)), shade(channel(240)), shade(channel(120)));
}

std::array<Colour, 256> makePalette() {
  std::array<Colour, 256> palette{};
  static constexpr std::array<std::array<int, 3>, 10> kFirst = {{{0, 0, 0},
                                                                 {255, 0, 0},
                                                                 {255, 255, 0},
                                                                 {0, 255, 0},
                                                                 {0, 255, 255},
                                                                 {0, 0, 255},
                                                                 {255, 0, 255},
                                                                 {0, 0, 0},
                                                                 {128, 128, 128},
                                                                 {192, 192, 192}}};
  static constexpr std::array<int, 6> kGreys = {51, 91, 132, 173, 214, 255};
  for (int number = 0; number < 256; ++number) {
    if (number < 10)
      palette[number] = hex(kFirst[number][0], kFirst[number][1], kFirst[number][2]);
    else if (number < 250)
      palette[number] = hueColour(number);
    else
      palette[number] = hex(kGreys[number - 250], kGreys[number - 250], kGreys[number - 250]);
  }
  return palette;
}

}  // namespace

std::string_view paletteColour(int number) {
  static const std::array<Colour, 256> kPalette = makePalette();
  if (number < 1 || number > 255) number = 0;
  return {kPalette[number].data(), 7};
}

}  // namespace morvane
