// The CRC16 that a Release 11 or 12 drawing stores behind its header, each table entry and each
// entity record: the reflected polynomial 0xA001 started from 0xC0C1, over the bytes before it.
#pragma once

#include <cstdint>
#include <string_view>

namespace morvane {

inline constexpr std::uint16_t kChecksumStart = 0xC0C1;

std::uint16_t drawingChecksum(std::string_view bytes);

}  // namespace morvane
