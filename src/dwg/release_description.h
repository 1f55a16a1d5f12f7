// ReleaseDescription: what the drawings of one release hold, as the readers and writers consult
// it: its header variables, the tables beyond the prologue's five, the fields of a table entry
// that differ, and the entity record head with the kinds' fields that differ. The 2.6x and
// Release 9 drawings are one such description; adding a release adds one.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dwg/drawing_header.h"
#include "dwg/drawing_reader.h"
#include "dwg/header_var_table.h"

namespace morvane {

// How the entity records of a release are laid out beyond the 2.6x and Release 9 record.
struct EntityRecordLayout {
  // Mode bit 0x20: behind the thickness, a length byte and the record's handle of that many bytes.
  bool handles = false;
  // The kinds (a bit per kind code) whose mode bit 0x04 marks the record two-dimensional, with no
  // elevation field; without the bit each of their points holds its Z.
  std::uint32_t flatKinds = 0;
  // The kinds whose points always hold their Z.
  std::uint32_t spaceKinds = 0;
  // The option bit of each kind code (up to 23) that announces an extrusion direction, three
  // doubles at the record's end; 0: the kind has none.
  std::array<std::uint16_t, 24> extrusionBit{};
  // Whether a 3DFACE's option bits 0x01 to 0x08 (a 3DLINE's 0x01 and 0x02) say which of its
  // corners hold a Z; otherwise pointsHaveZ says it for all of them.
  bool cornerZByOptionBits = true;
  // The option bit of a 3DFACE that announces its 16-bit invisible-edge flags; 0: none.
  std::uint16_t faceEdgesBit = 0;
  // The records lie where their lengths say: a record whose fields end elsewhere is damage that
  // the walk reports and passes over, going on where the length says.
  bool placedByLength = false;
  // Mode bit 0x40: behind the head, a flag byte that announces extended entity data (0x02: a
  // 16-bit length and that many bytes) and a viewport index (0x04: 16 bits behind the handle).
  bool extraFlags = false;
  // The linetype index is 16 bits wide, not 8.
  bool wideLinetypes = false;
  // The thickness (mode bit 0x08) stands before the elevation (0x04), not behind it.
  bool thicknessFirst = false;
  // A BLOCK record holds an external reference's path and the block's name behind its point.
  bool blockRecordNames = false;
  // A TEXT's option bit 0x100 announces its vertical alignment, a byte behind its other fields; an
  // ATTDEF's and ATTRIB's bit 0x200, behind their extrusion direction.
  bool textVerticalAlignment = false;
  // An INSERT's block index is 16 bits wide; otherwise a byte, then a byte not used.
  bool wideBlockIndexes = false;
  // Kind 24 is a VIEWPORT; the earlier releases know no such kind.
  bool viewports = false;
  // The bytes of the CRC16 that ends each record, behind its fields.
  std::int64_t checksumSize = 0;
  // REPEAT and ENDREP records (kinds 5 and 6) repeat the entities between them.
  bool repeats = false;

  bool flat(unsigned kind) const { return kind < 32 && (flatKinds >> kind & 1u); }
  bool space(unsigned kind) const { return kind < 32 && (spaceKinds >> kind & 1u); }
  std::uint16_t extrusion(unsigned kind) const { return kind < extrusionBit.size() ? extrusionBit[kind] : 0; }
};

// A table that lies behind the prologue: where its descriptor (entry size, count, two bytes,
// start) stands in the header.
struct HeaderTable {
  std::string_view name;
  std::int64_t descriptorOffset;
};

struct ReleaseDescription {
  std::string_view signature;
  std::string_view name;    // the release in words, "Release 10"
  std::string_view format;  // the drawing's PRONOM format
  // The header variables from offset 120 on, in the drawing's order; empty for the first two
  // releases, whose variables HeaderVarTable describes.
  std::span<const ReleaseHeaderVar> header;
  // The names of `header`'s variables that the release's own level writes, in the order in which
  // it writes them; empty: every variable that it names, in the drawing's order.
  std::span<const std::string_view> levelOrder{};
  // The count of header variable fields (the 16-bit number at offset 17) of a drawing that holds
  // the last `longHeaderVars` of `header` too (the APPID table and $WORLDVIEW).
  int longHeaderCount = 0;
  std::size_t longHeaderVars = 0;
  // The UCS and VPORT tables; the APPID table where the header is the long one.
  HeaderTable ucs{};
  HeaderTable vport{};
  HeaderTable appid{};
  // The DIMSTYLE table and the viewport-entity table (VX), where the release has them.
  HeaderTable dimstyle{};
  HeaderTable vx{};
  // Where the prologue holds $PLINEGEN (16 bits), which Release 12 writes; 0: nowhere.
  std::int64_t plineGenOffset = 0;
  // The width of a STYLE entry's font and big-font names; whether the entry holds a big font's
  // name behind its font's.
  std::int64_t fontNameWidth = 32;
  bool bigFonts = true;
  // The bytes of a VIEW entry that are translated; an entry's bytes behind them are not.
  std::int64_t viewFieldsSize = 89;
  EntityRecordLayout records{};
  // Whether the prologue stores the drawing's entity count (at offset 118), as 2.6x's does.
  bool entityCountInPrologue = false;
  // The block table lies where its descriptor says, between sentinels, and each entry holds
  // behind its name a 16-bit count and a 32-bit address, whose low 24 bits are the offset of the
  // block's definition; else the table lies at the entities' end and the offset is 16 bits.
  bool wideBlockAddresses = false;
  // The bytes of the header from the drawing's start that its CRC16 ends; 0: it has none.
  std::int64_t checkedHeaderSize = 0;
  // Each entry of the LTYPE, LAYER, STYLE, VIEW, UCS, VPORT and APPID tables holds behind its name
  // a 16-bit count of its uses, which the DXF does not carry.
  bool entryUseCounts = false;
  // The drawing ends with an auxiliary header (dwg/auxiliary_header.h).
  bool auxiliaryHeader = false;
  // Sentinels enclose its entity sections and tables (dwg/section_sentinels.h).
  bool sentinels = false;

  bool hasTablesInHeader() const { return ucs.descriptorOffset != 0; }
  // The variables of `header` that a drawing whose count of header variable fields is `count`
  // holds.
  std::span<const ReleaseHeaderVar> headerOf(int count) const {
    return count == longHeaderCount ? header : header.first(header.size() - longHeaderVars);
  }
};

// The descriptor of `table` as the drawing's header holds it; the drawing's position is left
// unchanged. A descriptor beyond the drawing's end stops the run (short read).
TableDescriptor readHeaderTable(DrawingReader& drawing, const HeaderTable& table);

// A variable of a release's header and where it lies in the drawing.
struct PlacedHeaderVar {
  const ReleaseHeaderVar* var;  // null: none
  std::int64_t offset;
};
// Variable `name` of `release`'s header in a drawing whose count of header variable fields is
// `count`; none where that header holds no such variable.
PlacedHeaderVar placedHeaderVar(const ReleaseDescription& release, int count, std::string_view name);

// A stretch of a drawing's bytes that no level translates: where it lies, how long it is and
// what the description calls it.
struct UntranslatedBytes {
  std::int64_t offset;
  std::int64_t size;
  std::string what;
  bool operator==(const UntranslatedBytes&) const = default;
};

// The stretches of `drawing` (a drawing of `release`) that are not translated: the header
// variables that neither level writes (the table descriptors aside, which place the tables, and the
// text fields, all written), the bytes of each VIEW entry behind its translated fields, each VX
// entry, and the auxiliary header where the release has them and the drawing holds them. None for a drawing shorter
// than its prologue; of a header cut short, the stretches before the cut; of the VIEW entries that
// the prologue counts, those that lie wholly within the drawing (so at most one per 90 bytes).
std::vector<UntranslatedBytes> untranslatedBytes(const ReleaseDescription& release,
                                                 std::span<const std::uint8_t> drawing);

// The 2.6x and Release 9 drawings.
extern const ReleaseDescription kFirstReleases;
// Release 10 (AC1006).
extern const ReleaseDescription kRelease10;
// Release 2.10 (AC2.10): the 2.6x prologue and entity records, fewer header variables.
extern const ReleaseDescription kRelease210;
// Release 11 and 12 (AC1009).
extern const ReleaseDescription kRelease11;
// Release 1.40 (AC1.40), as its reader (release140_drawing.h) lays out its bytes.
extern const ReleaseDescription kRelease140;

// The description of the release whose signature `signature` is (its first six bytes); the
// first releases' for "AC1003", "AC1004" and any signature that no description names.
const ReleaseDescription& describedRelease(std::string_view signature);
// Whether a description beyond the first releases' describes `signature`.
bool isDescribedRelease(std::string_view signature);

}  // namespace morvane
