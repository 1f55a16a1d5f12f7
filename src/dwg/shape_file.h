// The names of the shapes of a compiled shape file (NAME.shx), which a SHAPE record names only
// by its shape number: the file begins with "AutoCAD-86 shapes 1.0" (or 1.1), CR LF and byte
// 0x1A, then three 16-bit numbers (the lowest and highest shape number and the count of
// shapes), then for each shape its number and the length of its definition (16 bits each),
// then the definitions in that order, each beginning with the shape's name and a NUL byte.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>

namespace morvane {

// Shape numbers and their names.
using ShapeNames = std::map<std::uint16_t, std::string>;

// The names that the compiled shape file `bytes` holds; nothing when the bytes are not such a
// file (a font, a big font, another kind of file) or when its index points past its end.
std::optional<ShapeNames> readShapeNames(std::span<const std::uint8_t> bytes);

}  // namespace morvane
