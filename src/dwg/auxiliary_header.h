// The auxiliary header that ends a Release 11 or 12 drawing: 170 bytes between two 16-byte
// sentinels, which repeat the places of the entity sections and of the tables that the prologue
// and the header give, with its own offset (32 bits, 148 bytes from its start) and a CRC16 of the
// 136 bytes behind the first sentinel (at 152).
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace morvane {

inline constexpr std::int64_t kAuxiliaryHeaderSize = 170;
inline constexpr std::int64_t kAuxiliaryHeaderSentinelSize = 16;  // its first sentinel's bytes
// The bytes from behind the first sentinel that the CRC16 ends (the CRC16 included).
inline constexpr std::int64_t kAuxiliaryHeaderCheckedSize = 138;

// Where the auxiliary header of `drawing` begins: the last kAuxiliaryHeaderSize bytes, when its
// sentinels stand there and its offset field gives that place; none otherwise.
std::optional<std::int64_t> auxiliaryHeaderOffset(std::span<const std::uint8_t> drawing);

}  // namespace morvane
