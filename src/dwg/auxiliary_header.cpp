#include "dwg/auxiliary_header.h"

#include <algorithm>
#include <array>

namespace morvane {

namespace {

constexpr std::array<std::uint8_t, kAuxiliaryHeaderSentinelSize> kBeginSentinel = {
    0x29, 0x8D, 0xD1, 0x49, 0xA9, 0x73, 0x1F, 0xEA, 0x99, 0xDE, 0x32, 0xF9, 0x4D, 0x0A, 0xE0, 0x19};
constexpr std::array<std::uint8_t, kAuxiliaryHeaderSentinelSize> kEndSentinel = {
    0xD6, 0x72, 0x2E, 0xB6, 0x56, 0x8C, 0xE0, 0x15, 0x66, 0x21, 0xCD, 0x06, 0xB2, 0xF5, 0x1F, 0xE6};
constexpr std::size_t kOffsetField = 148;

}  // namespace

std::optional<std::int64_t> auxiliaryHeaderOffset(std::span<const std::uint8_t> drawing) {
  if (static_cast<std::int64_t>(drawing.size()) < kAuxiliaryHeaderSize) return std::nullopt;
  const std::size_t at = drawing.size() - kAuxiliaryHeaderSize;
  const std::span<const std::uint8_t> header = drawing.subspan(at);
  if (!std::equal(kBeginSentinel.begin(), kBeginSentinel.end(), header.begin()) ||
      !std::equal(kEndSentinel.begin(), kEndSentinel.end(), header.end() - kAuxiliaryHeaderSentinelSize))
    return std::nullopt;
  std::uint32_t offset = 0;
  for (std::size_t i = 0; i < 4; ++i) offset |= std::uint32_t{header[kOffsetField + i]} << (8 * i);
  if (offset != at) return std::nullopt;
  return static_cast<std::int64_t>(at);
}

}  // namespace morvane
