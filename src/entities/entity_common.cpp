#include "entities/entity_common.h"

namespace morvane {

EntityHeader readEntityHeader(DrawingReader& drawing) {
  EntityHeader head;
  if (drawing.canRead(kRecordHeadSize)) {
    // The whole head at once, as every record but one cut by the drawing's end has it.
    const std::string_view bytes = drawing.bytes(kRecordHeadSize);
    const auto byte = [&](int i) { return static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(i)]); };
    const auto word = [&](int i) { return static_cast<std::uint16_t>(byte(i) | byte(i + 1) << 8); };
    head.entityType = byte(0);
    head.flags = byte(1);
    head.recordLength = word(2);
    head.layerIndex = word(4);
    head.optionBits = word(6);
    return head;
  }
  // Field by field, so that a head cut short stops at the field that the drawing's end cuts.
  head.entityType = drawing.u8();
  head.flags = drawing.u8();
  head.recordLength = drawing.u16();
  head.layerIndex = drawing.u16();
  head.optionBits = drawing.u16();
  return head;
}

EntityCommon readEntityCommon(DrawingReader& drawing) {
  EntityCommon common;
  common.offset = drawing.position();
  common.head = readEntityHeader(drawing);
  readCommonFields(drawing, common, kFirstReleases.records);
  return common;
}

SpacePoint readPoint(DrawingReader& drawing, const EntityCommon& common) {
  const double x = drawing.f64(), y = drawing.f64();
  return {x, y, common.pointsHaveZ ? drawing.f64() : common.elevation};
}

void translateExtrusion(TranslationRun& run, const EntityCommon& common) {
  const std::uint16_t bit = run.release->records.extrusion(common.head.entityType);
  if (!(common.head.optionBits & bit)) return;
  DrawingReader& drawing = run.drawing;
  const double x = drawing.f64(), y = drawing.f64(), z = drawing.f64();
  if (x != 0.0 || y != 0.0 || z != 1.0) run.dxf.write("\n210\n%lf\n220\n%lf\n230\n%lf", x, y, z);
}

void writeColourAndLinetype(TranslationRun& run, const EntityCommon& common) {
  if (common.hasLinetype() && common.hasColour())
    run.dxf.write("\n  6\n%s\n 62\n%6d", run.linetypeNames.name(common.linetypeIndex), int{common.colour});
  else if (common.hasColour())
    run.dxf.write("\n 62\n%6d", int{common.colour});
  else if (common.hasLinetype())
    run.dxf.write("\n  6\n%s", run.linetypeNames.name(common.linetypeIndex));
}

void writeElevationAndThickness(TranslationRun& run, const EntityCommon& common) {
  if (writesZ(run)) {
    if (common.hasThickness()) run.dxf.write("\n 39\n%lf", common.thickness);
    return;
  }
  if (common.hasElevation() && common.hasThickness())
    run.dxf.write("\n 38\n%lf\n 39\n%lf", common.elevation, common.thickness);
  else if (common.hasElevation())
    run.dxf.write("\n 38\n%lf", common.elevation);
  else if (common.hasThickness())
    run.dxf.write("\n 39\n%lf", common.thickness);
}

void writeCommonProperties(TranslationRun& run, const EntityCommon& common) {
  writeColourAndLinetype(run, common);
  writeElevationAndThickness(run, common);
}

void writeEntityHead(TranslationRun& run, std::string_view kindName, const EntityCommon& common) {
  const std::string_view layer = run.layerNames.name(common.head.layerIndex);
  HandleText room;
  if (inPaperSpace(common) && common.handle.empty())
    run.dxf.write("\n%s\n 67\n     1\n  8\n%s", kindName, layer);
  else if (inPaperSpace(common))
    run.dxf.write("\n%s\n  5\n%s\n 67\n     1\n  8\n%s", kindName, handleText(common.handle, room), layer);
  else if (common.handle.empty())
    run.dxf.write("\n%s\n  8\n%s", kindName, layer);
  else
    run.dxf.write("\n%s\n  5\n%s\n  8\n%s", kindName, handleText(common.handle, room), layer);
  // A block definition's entities are no entities of the ENTITIES section.
  if (run.openBlock) return;
  ++run.entityHeadsWritten;
  run.lastEntityKind = kindName;
  const auto counted = run.entitiesWritten.find(kindName);
  if (counted != run.entitiesWritten.end())
    ++counted->second;
  else
    run.entitiesWritten.emplace(kindName, 1);
}

std::string_view handleText(std::string_view bytes, HandleText& room) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::size_t length = 0;
  for (const char byte : bytes.substr(0, room.size() / 2)) {
    const auto value = static_cast<unsigned char>(byte);
    room[length++] = kDigits[value >> 4];
    room[length++] = kDigits[value & 0x0f];
  }
  const std::string_view text(room.data(), length);
  const std::size_t first = text.find_first_not_of('0');
  return first == std::string_view::npos ? std::string_view("0") : text.substr(first);
}

std::string_view entityText(TranslationRun& run, std::string_view text) {
  if (run.level != OutputLevel::release12 || text.find("%%1") == std::string_view::npos) return text;
  std::string& out = run.entityText;
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    // "%%%" is a percent sign: its last "%" opens no code.
    if (text.substr(i, 3) == "%%%") {
      out += "%%%";
      i += 2;
      continue;
    }
    const std::string_view code = text.substr(i, 5);
    const char letter = code == "%%127" ? 'd' : code == "%%128" ? 'p' : code == "%%129" ? 'c' : 0;
    if (letter) {
      out += "%%";
      out += letter;
      i += 4;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace morvane
