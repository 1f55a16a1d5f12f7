#include "dwg/drawing_checksum.h"

#include <array>
#include <cstddef>

namespace morvane {

namespace {

// kTables[k][byte]: what `byte` followed by k zero bytes does to the checksum. Eight bytes at a
// time take a lookup each, a byte at a time takes eight shifts: the checksums cover every byte of
// the entity records, most of a drawing.
constexpr std::array<std::array<std::uint16_t, 256>, 8> makeTables() {
  std::array<std::array<std::uint16_t, 256>, 8> tables{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    std::uint16_t value = static_cast<std::uint16_t>(byte);
    for (int bit = 0; bit < 8; ++bit)
      value = static_cast<std::uint16_t>(value & 1 ? (value >> 1) ^ 0xA001 : value >> 1);
    tables[0][byte] = value;
  }
  for (std::size_t k = 1; k < tables.size(); ++k)
    for (unsigned byte = 0; byte < 256; ++byte) {
      const std::uint16_t before = tables[k - 1][byte];
      tables[k][byte] = static_cast<std::uint16_t>(before >> 8 ^ tables[0][before & 0xff]);
    }
  return tables;
}

constexpr std::array<std::array<std::uint16_t, 256>, 8> kTables = makeTables();

}  // namespace

std::uint16_t drawingChecksum(std::string_view bytes) {
  unsigned value = kChecksumStart;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t left = bytes.size();
  for (; left >= 8; left -= 8, p += 8) {
    const unsigned first = p[0] ^ (value & 0xff), second = p[1] ^ (value >> 8);
    value = kTables[7][first] ^ kTables[6][second] ^ kTables[5][p[2]] ^ kTables[4][p[3]] ^ kTables[3][p[4]] ^
            kTables[2][p[5]] ^ kTables[1][p[6]] ^ kTables[0][p[7]];
  }
  for (; left > 0; --left, ++p) value = value >> 8 ^ kTables[0][(value ^ *p) & 0xff];
  return static_cast<std::uint16_t>(value);
}

}  // namespace morvane
