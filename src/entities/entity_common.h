// The common part of every entity record (the 8-byte head and the optional colour, linetype,
// elevation and thickness behind it), the property lines all kinds share, and the helpers
// the kinds' translators use.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "dwg/drawing_format.h"
#include "run/translation_run.h"

namespace morvane {

// The mode bit of a record that holds a handle, where the release's records have them.
inline constexpr std::uint8_t kHandleFlag = 0x20;
// The mode bit of a record that holds an extra flag byte, where the release's records have one,
// and the bits of that byte.
inline constexpr std::uint8_t kExtraFlagsFlag = 0x40;
inline constexpr std::uint8_t kExtendedDataFlag = 0x02;
inline constexpr std::uint8_t kViewportFlag = 0x04;
// A 16-bit linetype index that stands for BYBLOCK.
inline constexpr std::uint16_t kWideByBlockLinetype = 0x7ffe;
// And BYLAYER, as $CELTYPE holds it.
inline constexpr std::uint16_t kWideByLayerLinetype = 0x7fff;

// The 8-byte head of an entity record.
struct EntityHeader {
  std::uint8_t entityType = 0;  // kind code; bit 7 marks a deleted record
  std::uint8_t flags = 0;       // bits 0-3: optional common fields; bit 7: INSERT attributes follow
  std::uint16_t recordLength = 0;
  std::uint16_t layerIndex = 0;
  std::uint16_t optionBits = 0;
};

// The common part of the record being translated.
struct EntityCommon {
  EntityHeader head;
  std::int8_t colour = 0;
  std::uint16_t linetypeIndex = 0;
  // The extra flag byte of mode bit 0x40, where the release's records have it.
  std::uint8_t extraFlags = 0;
  // The record's extended entity data, its items as the drawing holds them; empty: none.
  std::string_view extendedData;
  // The viewport index that the extra flags announce.
  std::uint16_t viewportIndex = 0;
  double elevation = 0;
  double thickness = 0;
  // The record's handle, as its bytes stand in the drawing; empty where it holds none.
  std::string_view handle;
  // Whether each of the record's points holds its Z (a release's EntityRecordLayout says which
  // kinds' points do, and when).
  bool pointsHaveZ = false;
  bool hasColour() const { return head.flags & 0x01; }
  bool hasLinetype() const { return head.flags & 0x02; }
  bool hasElevation() const { return head.flags & 0x04; }
  bool hasThickness() const { return head.flags & 0x08; }
  // An INSERT's: its ATTRIB records follow it.
  bool attributesFollow() const { return head.flags & 0x80; }
  // The record's drawing offset (where its head begins).
  std::int64_t offset = 0;
};

// Reads the 8-byte head at the drawing's position.
EntityHeader readEntityHeader(DrawingReader& drawing);
// Reads the optional common fields that `common.head.flags` announce, as the release's `layout`
// places them; inline, as every record of the walk reads them. A kind of the layout's flat kinds
// has no elevation field: its flag 0x04 marks it two-dimensional, and without the flag each of
// its points holds a Z.
inline void readCommonFields(DrawingReader& drawing, EntityCommon& common, const EntityRecordLayout& layout) {
  if (layout.extraFlags && (common.head.flags & kExtraFlagsFlag)) {
    common.extraFlags = drawing.u8();
    if (common.extraFlags & kExtendedDataFlag) common.extendedData = drawing.bytes(drawing.u16());
  }
  if (common.hasColour()) common.colour = drawing.i8();
  if (common.hasLinetype() && layout.wideLinetypes) {
    // 0x7ffe is BYBLOCK, as slot 255 of the 8-bit indexes.
    const std::uint16_t index = drawing.u16();
    common.linetypeIndex = index == kWideByBlockLinetype ? byBlockSlot : index;
  } else if (common.hasLinetype()) {
    common.linetypeIndex = drawing.u8();
  }
  const bool thicknessFirst = layout.thicknessFirst && common.hasThickness();
  if (thicknessFirst) common.thickness = drawing.f64();
  const unsigned kind = common.head.entityType;
  if (layout.flat(kind))
    common.pointsHaveZ = !common.hasElevation();
  else if (common.hasElevation())
    common.elevation = drawing.f64();
  if (common.hasThickness() && !thicknessFirst) common.thickness = drawing.f64();
  if (layout.handles && (common.head.flags & kHandleFlag)) common.handle = drawing.bytes(drawing.u8());
  if (common.extraFlags & kViewportFlag) common.viewportIndex = drawing.u16();
  if (layout.space(kind)) common.pointsHaveZ = true;
}
// Reads the head and the optional common fields of a record of the first releases.
EntityCommon readEntityCommon(DrawingReader& drawing);

// Whether the run writes a level whose points all carry a Z (Release 10 and Release 12): the Z
// that the record holds, or its elevation (EntityCommon::elevation, 0 when the record carries
// none); no group 38 is written.
inline bool writesZ(const TranslationRun& run) {
  return run.level == OutputLevel::release10 || run.level == OutputLevel::release12;
}

// Whether the run writes a level of the CAD program's own exports (Release 2.10, 10 and 12),
// which right-align every integer in six places and every group code in three; the 2.6x and
// Release 9 levels keep their own forms of an INSERT's group 66 and a SEQEND's end.
inline bool writesExportForms(const TranslationRun& run) {
  return writesZ(run) || run.level == OutputLevel::release210;
}

// A point's X, Y and Z: the Z that the record holds behind X and Y where its points hold one,
// else its elevation.
struct SpacePoint {
  double x, y, z;
};
SpacePoint readPoint(DrawingReader& drawing, const EntityCommon& common);

// The extrusion direction that the record holds behind its other fields where the release gives
// its kind one and the option bits announce it, as "\n210\n%lf\n220\n%lf\n230\n%lf"; nothing for
// the direction 0,0,1, which every reader takes without it.
void translateExtrusion(TranslationRun& run, const EntityCommon& common);

// The colour and linetype piece ("\n  6\n%s\n 62\n%6d" or either alone).
void writeColourAndLinetype(TranslationRun& run, const EntityCommon& common);
// The elevation and thickness piece ("\n 38\n%lf\n 39\n%lf" or either alone); at Release 12 the
// thickness alone.
void writeElevationAndThickness(TranslationRun& run, const EntityCommon& common);
// Both pieces, in that order.
void writeCommonProperties(TranslationRun& run, const EntityCommon& common);

// Whether the record is an entity of paper space: its extra flags announce a viewport index, the
// viewport entity of paper space that it belongs to (Release 11 and 12).
inline bool inPaperSpace(const EntityCommon& common) { return common.extraFlags & kViewportFlag; }

// The kind's head line "\n<KIND>\n  8\n<layer name>", with "\n  5\n<handle>" before the layer
// where the record holds a handle and "\n 67\n     1" where it is an entity of paper space;
// outside a block definition the entity is counted in run.entitiesWritten.
void writeEntityHead(TranslationRun& run, std::string_view kindName, const EntityCommon& common);

// Room for the text of a handle of up to 255 bytes (its length is a byte).
using HandleText = std::array<char, 512>;
// A handle's bytes as DXF writes a handle (group 5), in `room`: hexadecimal digits in capitals,
// without the zeros before the first other digit; "0" for a handle of zeros or none.
std::string_view handleText(std::string_view bytes, HandleText& room);

// A TEXT's, ATTRIB's, ATTDEF's or DIMENSION's text as the run's level writes it: at Release 12
// the DOS codes %%127, %%128 and %%129 of the text fonts of the time (degree, plus-minus and
// diameter) as %%d, %%p and %%c, which every Release 12 reader knows (kept in `run.entityText`);
// at the other levels as the drawing holds it.
std::string_view entityText(TranslationRun& run, std::string_view text);

}  // namespace morvane
