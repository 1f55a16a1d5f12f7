#include "entities/simple_entities.h"

#include <optional>

namespace morvane {

namespace {

// TRACE and SOLID: four corners, written after the kind's head.
void translateQuad(TranslationRun& run, const EntityCommon& common, std::string_view kindName) {
  DrawingReader& drawing = run.drawing;
  const double x1 = drawing.f64(), y1 = drawing.f64(), x2 = drawing.f64(), y2 = drawing.f64();
  writeEntityHead(run, kindName, common);
  writeCommonProperties(run, common);
  const double z = common.elevation;
  if (writesZ(run))
    run.dxf.write("\n 10\n%lf\n 20\n%lf\n 30\n%lf\n 11\n%lf\n 21\n%lf\n 31\n%lf", x1, y1, z, x2, y2, z);
  else
    run.dxf.write("\n 10\n%lf\n 20\n%lf\n 11\n%lf\n 21\n%lf", x1, y1, x2, y2);
  const double x3 = drawing.f64(), y3 = drawing.f64(), x4 = drawing.f64(), y4 = drawing.f64();
  if (writesZ(run))
    run.dxf.write("\n 12\n%lf\n 22\n%lf\n 32\n%lf\n 13\n%lf\n 23\n%lf\n 33\n%lf\n  0", x3, y3, z, x4, y4, z);
  else
    run.dxf.write("\n 12\n%lf\n 22\n%lf\n 13\n%lf\n 23\n%lf\n  0", x3, y3, x4, y4);
}

// SHAPE and TEXT: the head, the property lines, then the insertion point and the size or height.
void writeHeadAndPlacement(TranslationRun& run, std::string_view kindName, const EntityCommon& common) {
  DrawingReader& drawing = run.drawing;
  writeEntityHead(run, kindName, common);
  writeCommonProperties(run, common);
  const double x = drawing.f64(), y = drawing.f64(), size = drawing.f64();
  if (writesZ(run))
    run.dxf.write("\n 10\n%lf\n 20\n%lf\n 30\n%lf\n 40\n%lf", x, y, common.elevation, size);
  else
    run.dxf.write("\n 10\n%lf\n 20\n%lf\n 40\n%lf", x, y, size);
}

// A SHAPE's optional fields at Release 12, where its name is that of its shape number in the shape
// file of the STYLE entry that the byte of option bit 1 gives (entry 0 without it), when that file
// was found and holds the number; otherwise the name of the other levels.
void writeRelease12Shape(TranslationRun& run, const EntityCommon& common, int number) {
  DrawingReader& drawing = run.drawing;
  const std::uint16_t options = common.head.optionBits;
  const std::optional<double> rotation = options & 0x01 ? std::optional(drawing.f64()) : std::nullopt;
  const std::optional<double> scale = options & 0x04 ? std::optional(drawing.f64()) : std::nullopt;
  const std::optional<double> oblique = options & 0x08 ? std::optional(drawing.f64()) : std::nullopt;
  const int style = options & 0x02 ? drawing.u8() : 0;
  const std::string* name = run.release12.shapeName(style, number);
  run.dxf.write("\n  2\n%s", name ? std::string_view(*name) : std::string_view("dip14"));
  if (rotation) run.dxf.write("\n 50\n%lf", toDegrees(*rotation));
  if (scale) run.dxf.write("\n 41\n%lf", *scale);
  if (oblique) run.dxf.write("\n 51\n%lf", toDegrees(*oblique));
  run.dxf.write("\n  0");
}

}  // namespace

void translateLine(TranslationRun& run, const EntityCommon& common) {
  DrawingReader& drawing = run.drawing;
  const SpacePoint from = readPoint(drawing, common);
  const SpacePoint to = readPoint(drawing, common);
  writeEntityHead(run, "LINE", common);
  writeCommonProperties(run, common);
  if (writesZ(run))
    run.dxf.write("\n 10\n%lf\n 20\n%lf\n 30\n%lf\n 11\n%lf\n 21\n%lf\n 31\n%lf", from.x, from.y, from.z, to.x, to.y,
                  to.z);
  else
    run.dxf.write("\n 10\n%lf\n 20\n%lf\n 11\n%lf\n 21\n%lf", from.x, from.y, to.x, to.y);
  translateExtrusion(run, common);
  run.dxf.write("\n  0");
}

void translatePoint(TranslationRun& run, const EntityCommon& common) {
  const SpacePoint point = readPoint(run.drawing, common);
  // A BLOCK record (variant 1) takes this path without a head: the BLOCKS section wrote it.
  if (run.kindVariant == 0) writeEntityHead(run, "POINT", common);
  writeCommonProperties(run, common);
  if (writesZ(run))
    run.dxf.write("\n 10\n%lf\n 20\n%lf\n 30\n%lf\n  0", point.x, point.y, point.z);
  else
    run.dxf.write("\n 10\n%lf\n 20\n%lf\n  0", point.x, point.y);
  run.kindVariant = 0;
}

void translateCircle(TranslationRun& run, const EntityCommon& common) {
  DrawingReader& drawing = run.drawing;
  const double x = drawing.f64(), y = drawing.f64(), radius = drawing.f64();
  writeEntityHead(run, "CIRCLE", common);
  writeCommonProperties(run, common);
  if (writesZ(run))
    run.dxf.write("\n 10\n%lf\n 20\n%lf\n 30\n%lf\n 40\n%lf", x, y, common.elevation, radius);
  else
    run.dxf.write("\n 10\n%lf\n 20\n%lf\n 40\n%lf", x, y, radius);
  translateExtrusion(run, common);
  run.dxf.write("\n  0");
}

void translateShape(TranslationRun& run, const EntityCommon& common) {
  DrawingReader& drawing = run.drawing;
  const std::uint16_t options = common.head.optionBits;
  writeHeadAndPlacement(run, "SHAPE", common);
  if (writesZ(run)) return writeRelease12Shape(run, common, drawing.u8());
  drawing.u8();  // the shape number: every shape is written under one name
  run.dxf.write("\n  2\n%s", "dip14");
  if (options & 0x01) run.dxf.write("\n 50\n%lf", toDegrees(drawing.f64()));
  if (options & 0x04) run.dxf.write("\n 41\n%lf", drawing.f64());
  if (options & 0x08) run.dxf.write("\n 51\n%lf", toDegrees(drawing.f64()));
  if (options & 0x02) drawing.u8();
  run.dxf.write("\n  0");
}

void translateText(TranslationRun& run, const EntityCommon& common) {
  DrawingReader& drawing = run.drawing;
  const std::uint16_t options = common.head.optionBits;
  writeHeadAndPlacement(run, "TEXT", common);
  run.dxf.write("\n  1\n%s", entityText(run, drawing.countedText()));
  if (options & 0x01) run.dxf.write("\n 50\n%lf", toDegrees(drawing.f64()));
  if (options & 0x02) run.dxf.write("\n 41\n%lf", drawing.f64());
  if (options & 0x04) run.dxf.write("\n 51\n%lf", toDegrees(drawing.f64()));
  if (options & 0x08) run.dxf.write("\n  7\n%s", run.styleNames.name(drawing.u8()));
  if (options & 0x10) run.dxf.write("\n 71\n%6d", int{drawing.u8()});
  if (options & 0x20) {
    run.dxf.write("\n 72\n%6d", int{drawing.u8()});
    const double alignX = drawing.f64(), alignY = drawing.f64();
    if (writesZ(run))
      run.dxf.write("\n 11\n%lf\n 21\n%lf\n 31\n%lf", alignX, alignY, common.elevation);
    else
      run.dxf.write("\n 11\n%lf\n 21\n%lf", alignX, alignY);
  }
  if ((options & 0x100) && run.release->records.textVerticalAlignment) run.dxf.write("\n 73\n%6d", int{drawing.u8()});
  run.dxf.write("\n  0");
}

void translateViewport(TranslationRun& run, const EntityCommon& common) {
  DrawingReader& drawing = run.drawing;
  writeEntityHead(run, "VIEWPORT", common);
  writeCommonProperties(run, common);
  const double x = drawing.f64(), y = drawing.f64(), z = drawing.f64();
  const double width = drawing.f64(), height = drawing.f64();
  run.dxf.write("\n 10\n%lf\n 20\n%lf\n 30\n%lf\n 40\n%lf\n 41\n%lf\n 69\n%6d", x, y, z, width, height,
                int{drawing.i16()});
  // The viewport's settings, its extended data of the application ACAD, follow as every
  // record's extended data does.
  run.dxf.write("\n  0");
}

void translateArc(TranslationRun& run, const EntityCommon& common) {
  DrawingReader& drawing = run.drawing;
  const double x = drawing.f64(), y = drawing.f64(), radius = drawing.f64();
  const double startAngle = drawing.f64(), endAngle = drawing.f64();
  writeEntityHead(run, "ARC", common);
  writeCommonProperties(run, common);
  if (writesZ(run))
    run.dxf.write("\n 10\n%lf\n 20\n%lf\n 30\n%lf\n 40\n%lf\n 50\n%lf\n 51\n%lf", x, y, common.elevation, radius,
                  toDegrees(startAngle), toDegrees(endAngle));
  else
    run.dxf.write("\n 10\n%lf\n 20\n%lf\n 40\n%lf\n 50\n%lf\n 51\n%lf", x, y, radius, toDegrees(startAngle),
                  toDegrees(endAngle));
  translateExtrusion(run, common);
  run.dxf.write("\n  0");
}

void translateTrace(TranslationRun& run, const EntityCommon& common) { translateQuad(run, common, "TRACE"); }

void translateSolid(TranslationRun& run, const EntityCommon& common) { translateQuad(run, common, "SOLID"); }

}  // namespace morvane
