#include "dwg/release_description.h"

#include <optional>

#include "dwg/auxiliary_header.h"
#include "dwg/release140_drawing.h"

namespace morvane {

namespace {

constexpr std::uint32_t kindBit(unsigned kind) { return std::uint32_t{1} << kind; }

constexpr EntityRecordLayout release10Records() {
  EntityRecordLayout layout;
  layout.handles = true;
  layout.flatKinds = kindBit(1) | kindBit(2) | kindBit(22);  // LINE, POINT, 3DFACE
  layout.spaceKinds = kindBit(21);                           // 3DLINE
  layout.extrusionBit[1] = 0x01;                             // LINE
  layout.extrusionBit[3] = 0x01;                             // CIRCLE
  layout.extrusionBit[8] = 0x01;                             // ARC
  layout.extrusionBit[14] = 0x100;                           // INSERT
  layout.extrusionBit[21] = 0x01;                            // 3DLINE
  layout.cornerZByOptionBits = false;
  layout.faceEdgesBit = 0x01;
  layout.placedByLength = true;
  return layout;
}

// Release 11 and 12 records: Release 10's, with the extra flag byte of mode bit 0x40 (extended
// entity data, a viewport index), 16-bit linetype indexes, the extrusion of ATTDEF and ATTRIB and
// a CRC16 behind the fields.
constexpr EntityRecordLayout release11Records() {
  EntityRecordLayout layout = release10Records();
  layout.extraFlags = true;
  layout.wideLinetypes = true;
  layout.thicknessFirst = true;
  layout.blockRecordNames = true;
  layout.textVerticalAlignment = true;
  layout.wideBlockIndexes = true;
  layout.viewports = true;
  layout.extrusionBit[15] = 0x100;  // ATTDEF
  layout.extrusionBit[16] = 0x100;  // ATTRIB
  layout.checksumSize = 2;
  return layout;
}

// The bytes of a header variable of type `var.type`; the texts' by their names.
std::int64_t width(const ReleaseHeaderVar& var) {
  switch (var.type) {
    case '3':
    case '5':
      return 24;
    case '2':
      return 16;
    case '1':
    case 'A':
    case 'D':
    case 'H':
      return 8;
    case 'L':
    case 'M':
      return 4;
    case 'C':
      return 1;
    case 'B':
      return 33;
    case 'N':
      return 32;
    case 'Q':
      return 10;
    case 'F':
      return var.name == "MENU1" ? 15 : var.name == "MENU2" ? 45 : 16;
  }
  return 2;  // '7', '8', 'T', 'X', 'Y', 'U', 'S'
}

std::uint16_t u16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// Adds to `stretches` the bytes behind the first `translated` of each entry of the table `kind`
// whose descriptor (entry size, count, two bytes, start) stands at `descriptor`: only of the
// entries that lie within the drawing, so that a count beyond its end lists no bytes of it.
void entryStretches(std::span<const std::uint8_t> drawing, std::size_t descriptor, std::int64_t translated,
                    std::string_view kind, std::vector<UntranslatedBytes>& stretches) {
  if (descriptor + 10 > drawing.size()) return;
  const std::uint16_t entrySize = u16(drawing, descriptor);
  const int count = static_cast<std::int16_t>(u16(drawing, descriptor + 2));
  const std::int64_t start =
      static_cast<std::int64_t>(u16(drawing, descriptor + 6)) | std::int64_t{u16(drawing, descriptor + 8)} << 16;
  for (int i = 0; i < count && entrySize > translated; ++i) {
    const std::int64_t entry = start + std::int64_t{i} * entrySize;
    if (entry + entrySize > static_cast<std::int64_t>(drawing.size())) break;
    stretches.push_back(
        {entry + translated, entrySize - translated, std::string(kind) + " entry " + std::to_string(i)});
  }
}

}  // namespace

const ReleaseDescription kFirstReleases{};

const ReleaseDescription kRelease10{
    .signature = "AC1006",
    .name = "Release 10",
    .format = "fmt/31",
    .header = kRelease10Header,
    .longHeaderCount = 160,
    .longHeaderVars = 2,
    .ucs = {"UCS", 1007},
    .vport = {"VPORT", 1280},
    .appid = {"APPID", 1298},
    .plineGenOffset = 118,
    .fontNameWidth = 64,
    .viewFieldsSize = 89,
    .records = release10Records(),
};

const ReleaseDescription kRelease210{
    .signature = "AC2.10",
    .name = "Release 2.10",
    .format = "fmt/26",
    .header = kRelease210Header,
    .levelOrder = kRelease210LevelOrder,
    .fontNameWidth = 64,
    .bigFonts = false,
    .records = {.repeats = true},
    .entityCountInPrologue = true,
};

const ReleaseDescription kRelease11{
    .signature = "AC1009",
    .name = "Release 11 or 12",
    .format = "fmt/32",
    .header = kRelease11Header,
    .longHeaderCount = 205,
    .longHeaderVars = 1,
    .ucs = {"UCS", 1007},
    .vport = {"VPORT", 1280},
    .appid = {"APPID", 1298},
    .dimstyle = {"DIMSTYLE", 1314},
    .vx = {"VX", 1695},
    .plineGenOffset = 118,
    .fontNameWidth = 64,
    .viewFieldsSize = 91,
    .records = release11Records(),
    .wideBlockAddresses = true,
    .checkedHeaderSize = 1727,
    .entryUseCounts = true,
    .auxiliaryHeader = true,
    .sentinels = true,
};

// The UCS and VPORT descriptors lead its variables.
const ReleaseDescription kRelease140{
    .signature = "AC1.40",
    .name = "Release 1.40",
    .format = "fmt/24",  // as the release's public description names it
    .header = kRelease140Header,
    .ucs = {"UCS", 120},
    .vport = {"VPORT", 130},
    .fontNameWidth = 64,
    .records = {.repeats = true},
    .wideBlockAddresses = true,
};

TableDescriptor readHeaderTable(DrawingReader& drawing, const HeaderTable& table) {
  const std::int64_t resume = drawing.position();
  drawing.seek(table.descriptorOffset);
  TableDescriptor descriptor{};
  descriptor.entrySize = drawing.u16();
  descriptor.count = drawing.i16();
  drawing.u16();  // not used
  descriptor.start = drawing.i32();
  drawing.seek(resume);
  return descriptor;
}

PlacedHeaderVar placedHeaderVar(const ReleaseDescription& release, int count, std::string_view name) {
  std::int64_t offset = DrawingHeader::kSize;
  for (const ReleaseHeaderVar& var : release.headerOf(count)) {
    if (var.name == name) return {&var, offset};
    offset += width(var);
  }
  return {nullptr, 0};
}

std::vector<UntranslatedBytes> untranslatedBytes(const ReleaseDescription& release,
                                                 std::span<const std::uint8_t> drawing) {
  if (&release == &kRelease140) return release140UntranslatedBytes(drawing);
  std::vector<UntranslatedBytes> stretches;
  if (drawing.size() < DrawingHeader::kSize) return stretches;
  std::int64_t offset = DrawingHeader::kSize;
  for (const ReleaseHeaderVar& var : release.headerOf(u16(drawing, 17))) {
    const bool written =
        var.at(false).find('$') != std::string_view::npos || var.at(true).find('$') != std::string_view::npos;
    if (offset + width(var) > static_cast<std::int64_t>(drawing.size())) break;
    if (!written && var.type != 'Q' && var.type != 'F')
      stretches.push_back({offset, width(var), std::string(var.name)});
    offset += width(var);
  }
  // The bytes of each VIEW entry behind its translated fields (its descriptor at prologue offset
  // 84), and the VX entries whole.
  entryStretches(drawing, 84, release.viewFieldsSize, "VIEW", stretches);
  if (release.vx.descriptorOffset != 0)
    entryStretches(drawing, static_cast<std::size_t>(release.vx.descriptorOffset), 0, "VX", stretches);
  if (release.auxiliaryHeader)
    if (const std::optional<std::int64_t> at = auxiliaryHeaderOffset(drawing))
      stretches.push_back({*at, kAuxiliaryHeaderSize, "auxiliary header"});
  return stretches;
}

const ReleaseDescription& describedRelease(std::string_view signature) {
  if (signature.starts_with(kRelease10.signature)) return kRelease10;
  if (signature.starts_with(kRelease210.signature)) return kRelease210;
  if (signature.starts_with(kRelease11.signature)) return kRelease11;
  if (signature.starts_with(kRelease140.signature)) return kRelease140;
  return kFirstReleases;
}

bool isDescribedRelease(std::string_view signature) { return &describedRelease(signature) != &kFirstReleases; }

}  // namespace morvane
