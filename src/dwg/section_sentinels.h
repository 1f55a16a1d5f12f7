// The 16-byte sentinels that a Release 11 or 12 drawing sets before and behind each of its entity
// sections, its tables and its auxiliary header: the one behind an area is the one before it with
// every bit inverted.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "dwg/drawing_header.h"
#include "dwg/release_description.h"

namespace morvane {

inline constexpr std::size_t kSentinelSize = 16;
using Sentinel = std::array<std::uint8_t, kSentinelSize>;

// The areas that sentinels enclose, in the drawing's order.
enum class SentinelArea {
  entitySection,
  blockTable,
  layerTable,
  styleTable,
  linetypeTable,
  viewTable,
  ucsTable,
  vportTable,
  appidTable,
  dimstyleTable,
  vxTable,
  blockDefinitions,
  extraEntitySection,
  auxiliaryHeader,
};

// The sentinel before `area`; behind it, its inverse.
const Sentinel& sentinelBefore(SentinelArea area);
Sentinel sentinelBehind(SentinelArea area);
// The area's name in a message ("the LAYER table").
std::string_view sentinelAreaName(SentinelArea area);

// An area of a drawing: where its bytes begin and end.
struct EnclosedArea {
  SentinelArea area;
  std::int64_t begin;
  std::int64_t end;
};

// The areas of a drawing of `release` whose header `header` is, as its prologue and the table
// descriptors of its header (`drawing`, its bytes) place them; the auxiliary header aside. None
// for a release without sentinels; a table whose descriptor lies beyond the drawing's end is left
// out.
std::vector<EnclosedArea> enclosedAreas(const ReleaseDescription& release, const DrawingHeader& header,
                                        std::span<const std::uint8_t> drawing);

// Whether `sentinel` stands in `drawing` at `offset`, wholly inside it.
bool sentinelStands(std::span<const std::uint8_t> drawing, std::int64_t offset, const Sentinel& sentinel);

}  // namespace morvane
