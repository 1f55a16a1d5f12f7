#include "dwg/drawing_checksum.h"

#include <array>

namespace morvane {

namespace {

constexpr std::array<std::uint16_t, 256> makeTable() {
  std::array<std::uint16_t, 256> table{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    std::uint16_t value = static_cast<std::uint16_t>(byte);
    for (int bit = 0; bit < 8; ++bit)
      value = static_cast<std::uint16_t>(value & 1 ? (value >> 1) ^ 0xA001 : value >> 1);
    table[byte] = value;
  }
  return table;
}

constexpr std::array<std::uint16_t, 256> kTable = makeTable();

}  // namespace

std::uint16_t drawingChecksum(std::string_view bytes) {
  std::uint16_t value = kChecksumStart;
  for (const char byte : bytes)
    value = static_cast<std::uint16_t>(value >> 8 ^ kTable[(value ^ static_cast<unsigned char>(byte)) & 0xff]);
  return value;
}

}  // namespace morvane
