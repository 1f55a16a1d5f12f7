#include "dwg/auxiliary_header.h"

#include "dwg/section_sentinels.h"

namespace morvane {

namespace {

constexpr std::size_t kOffsetField = 148;

}  // namespace

std::optional<std::int64_t> auxiliaryHeaderOffset(std::span<const std::uint8_t> drawing) {
  if (static_cast<std::int64_t>(drawing.size()) < kAuxiliaryHeaderSize) return std::nullopt;
  const std::size_t at = drawing.size() - kAuxiliaryHeaderSize;
  const std::span<const std::uint8_t> header = drawing.subspan(at);
  if (!sentinelStands(drawing, static_cast<std::int64_t>(at), sentinelBefore(SentinelArea::auxiliaryHeader)) ||
      !sentinelStands(drawing, static_cast<std::int64_t>(drawing.size() - kSentinelSize),
                      sentinelBehind(SentinelArea::auxiliaryHeader)))
    return std::nullopt;
  std::uint32_t offset = 0;
  for (std::size_t i = 0; i < 4; ++i) offset |= std::uint32_t{header[kOffsetField + i]} << (8 * i);
  if (offset != at) return std::nullopt;
  return static_cast<std::int64_t>(at);
}

}  // namespace morvane
