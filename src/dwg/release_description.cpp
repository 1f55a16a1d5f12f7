#include "dwg/release_description.h"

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
    .fontNameWidth = 64,
    .viewFieldsSize = 89,
    .records = release10Records(),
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

const ReleaseDescription& describedRelease(std::string_view signature) {
  if (signature.starts_with(kRelease10.signature)) return kRelease10;
  return kFirstReleases;
}

bool isDescribedRelease(std::string_view signature) { return &describedRelease(signature) != &kFirstReleases; }

}  // namespace morvane
