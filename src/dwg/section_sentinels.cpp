#include "dwg/section_sentinels.h"

#include <algorithm>

namespace morvane {

namespace {

// In SentinelArea's order.
constexpr std::array<Sentinel, 14> kSentinels = {{
    {0xC4, 0x6E, 0x68, 0x54, 0xF8, 0x6E, 0x33, 0x30, 0x63, 0x3E, 0xC1, 0x85, 0x2A, 0xDC, 0x94, 0x01},
    {0xDB, 0xEF, 0xB3, 0xF0, 0xC7, 0x3E, 0x6D, 0xA6, 0xC9, 0xB6, 0x24, 0x5C, 0x4C, 0x6F, 0x32, 0xCB},
    {0x0E, 0xC4, 0x64, 0x6F, 0xBB, 0x1D, 0xD3, 0x8B, 0x00, 0x49, 0xC2, 0xEF, 0x18, 0xEA, 0x6F, 0xFB},
    {0xE2, 0x3E, 0xC1, 0x82, 0x43, 0x9F, 0x61, 0x77, 0x50, 0xAB, 0xC7, 0x66, 0x96, 0x00, 0x06, 0x18},
    {0xAC, 0x90, 0x1A, 0xCA, 0x1C, 0xBD, 0x95, 0x15, 0x16, 0x16, 0x4C, 0x14, 0xCE, 0x18, 0x88, 0xAF},
    {0xC1, 0x3C, 0xAA, 0x56, 0x68, 0xF4, 0xB4, 0x1E, 0x4B, 0x74, 0xF4, 0x08, 0x42, 0x4D, 0xBF, 0xA5},
    {0x60, 0x4A, 0xFA, 0x3D, 0x84, 0x90, 0xCC, 0x5B, 0xEF, 0xE7, 0xD6, 0xA5, 0x7F, 0x1E, 0x61, 0xCD},
    {0xF6, 0xED, 0x44, 0x61, 0x2A, 0xDC, 0xE4, 0x7B, 0x4E, 0xB9, 0x2B, 0xBB, 0x66, 0x60, 0x63, 0x8D},
    {0xE1, 0x25, 0xC2, 0x50, 0x36, 0x68, 0x6C, 0x0C, 0x3B, 0xD3, 0x5D, 0x56, 0xC1, 0x79, 0x1C, 0x3A},
    {0xB4, 0x18, 0x3E, 0x42, 0xC9, 0x9F, 0xFF, 0xE5, 0xB6, 0xE2, 0xCB, 0xB3, 0x75, 0xC3, 0xC3, 0xB0},
    {0xE0, 0xCA, 0x36, 0x7C, 0xCE, 0xE7, 0x58, 0x6F, 0x2B, 0x7D, 0x74, 0x55, 0x05, 0xF1, 0x44, 0x7F},
    {0x72, 0x2B, 0x7D, 0xEC, 0x3E, 0x8C, 0x88, 0x6C, 0x7A, 0x72, 0x0A, 0xFD, 0xC8, 0x6C, 0x84, 0x26},
    {0xD5, 0xF9, 0xD3, 0xBB, 0x0A, 0xA9, 0x69, 0xA6, 0xCD, 0x1C, 0x87, 0xC7, 0xEE, 0x80, 0x4B, 0x17},
    {0x29, 0x8D, 0xD1, 0x49, 0xA9, 0x73, 0x1F, 0xEA, 0x99, 0xDE, 0x32, 0xF9, 0x4D, 0x0A, 0xE0, 0x19},
}};

constexpr std::array<std::string_view, 14> kAreaNames = {
    "the entity section",       "the block table",      "the LAYER table", "the STYLE table",
    "the LTYPE table",          "the VIEW table",       "the UCS table",   "the VPORT table",
    "the APPID table",          "the DIMSTYLE table",   "the VX table",    "the block definitions",
    "the extra entity section", "the auxiliary header",
};

std::int64_t u16(std::span<const std::uint8_t> bytes, std::size_t at) { return bytes[at] | bytes[at + 1] << 8; }

}  // namespace

const Sentinel& sentinelBefore(SentinelArea area) { return kSentinels[static_cast<std::size_t>(area)]; }

Sentinel sentinelBehind(SentinelArea area) {
  Sentinel behind = sentinelBefore(area);
  for (std::uint8_t& byte : behind) byte = static_cast<std::uint8_t>(~byte);
  return behind;
}

std::string_view sentinelAreaName(SentinelArea area) { return kAreaNames[static_cast<std::size_t>(area)]; }

std::vector<EnclosedArea> enclosedAreas(const ReleaseDescription& release, const DrawingHeader& header,
                                        std::span<const std::uint8_t> drawing) {
  std::vector<EnclosedArea> areas;
  if (!release.sentinels) return areas;
  const auto table = [&](SentinelArea area, const TableDescriptor& descriptor) {
    const std::int64_t begin = descriptor.start;
    areas.push_back({area, begin, begin + std::int64_t{descriptor.entrySize} * std::max<int>(0, descriptor.count)});
  };
  // A descriptor of the header: entry size, count, two bytes, start.
  const auto headerTable = [&](SentinelArea area, const HeaderTable& where) {
    const auto at = static_cast<std::size_t>(where.descriptorOffset);
    if (at + 10 > drawing.size()) return;
    table(area, {static_cast<std::uint16_t>(u16(drawing, at)), static_cast<std::int16_t>(u16(drawing, at + 2)),
                 static_cast<std::int32_t>(u16(drawing, at + 6) | u16(drawing, at + 8) << 16)});
  };
  areas.push_back({SentinelArea::entitySection, header.entitiesStart(), header.entitiesEnd()});
  table(SentinelArea::blockTable, {header.blockEntrySize(), header.blockCount(), header.blockTableStart()});
  table(SentinelArea::layerTable, header.layerTable());
  table(SentinelArea::styleTable, header.styleTable());
  table(SentinelArea::linetypeTable, header.linetypeTable());
  table(SentinelArea::viewTable, header.viewTable());
  headerTable(SentinelArea::ucsTable, release.ucs);
  headerTable(SentinelArea::vportTable, release.vport);
  headerTable(SentinelArea::appidTable, release.appid);
  headerTable(SentinelArea::dimstyleTable, release.dimstyle);
  headerTable(SentinelArea::vxTable, release.vx);
  areas.push_back({SentinelArea::blockDefinitions, header.blockDefsStart(),
                   std::int64_t{header.blockDefsStart()} + header.blockDefsSize()});
  areas.push_back({SentinelArea::extraEntitySection, header.extraEntitiesStart(),
                   std::int64_t{header.extraEntitiesStart()} + header.extraEntitiesSize()});
  return areas;
}

bool sentinelStands(std::span<const std::uint8_t> drawing, std::int64_t offset, const Sentinel& sentinel) {
  if (offset < 0 || offset > static_cast<std::int64_t>(drawing.size()) - static_cast<std::int64_t>(kSentinelSize))
    return false;
  return std::equal(sentinel.begin(), sentinel.end(), drawing.begin() + offset);
}

}  // namespace morvane
