// The common part of every entity record (the 8-byte head and the optional colour, linetype,
// elevation and thickness behind it), the property lines all kinds share, and the helpers
// the kinds' translators use.
#pragma once

#include <cstdint>
#include <string>

#include "dwg/drawing_format.h"
#include "run/translation_run.h"

namespace morvane {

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
  std::uint8_t linetypeIndex = 0;
  double elevation = 0;
  double thickness = 0;
  bool hasColour() const { return head.flags & 0x01; }
  bool hasLinetype() const { return head.flags & 0x02; }
  bool hasElevation() const { return head.flags & 0x04; }
  bool hasThickness() const { return head.flags & 0x08; }
  // The record's drawing offset (where its head begins).
  std::int64_t offset = 0;
};

// Reads the 8-byte head at the drawing's position.
EntityHeader readEntityHeader(DrawingReader& drawing);
// Reads the optional common fields that `common.head.flags` announce; inline, as every record
// of the walk reads them.
inline void readCommonFields(DrawingReader& drawing, EntityCommon& common) {
  if (common.hasColour()) common.colour = drawing.i8();
  if (common.hasLinetype()) common.linetypeIndex = drawing.u8();
  if (common.hasElevation()) common.elevation = drawing.f64();
  if (common.hasThickness()) common.thickness = drawing.f64();
}
// Reads the head and the optional common fields.
EntityCommon readEntityCommon(DrawingReader& drawing);

// Whether the run writes the Release 12 level, where a record's elevation is the Z of its points
// (EntityCommon::elevation, 0 when the record carries none) and no group 38 is written.
inline bool atRelease12(const TranslationRun& run) { return run.level == OutputLevel::release12; }

// The colour and linetype piece ("\n  6\n%s\n 62\n%6d" or either alone).
void writeColourAndLinetype(TranslationRun& run, const EntityCommon& common);
// The elevation and thickness piece ("\n 38\n%lf\n 39\n%lf" or either alone); at Release 12 the
// thickness alone.
void writeElevationAndThickness(TranslationRun& run, const EntityCommon& common);
// Both pieces, in that order.
void writeCommonProperties(TranslationRun& run, const EntityCommon& common);

// The kind's head line "\n<KIND>\n  8\n<layer name>"; outside a block definition the entity
// is counted in run.entitiesWritten.
void writeEntityHead(TranslationRun& run, std::string_view kindName, const EntityCommon& common);

// A counted text: a 16-bit length n and n bytes; its value is the bytes up to the first zero
// byte. All n bytes are consumed.
std::string_view readCountedText(DrawingReader& drawing);

}  // namespace morvane
