#include "entities/polyline_entities.h"

#include <span>

namespace morvane {

namespace {

// How a payload field is stored and written.
enum class FieldType {
  byte,   // unsigned byte, "%6d"
  real,   // double, "%lf"
  angle,  // double in radians, written in degrees
  point,  // two doubles, X then Y
  text,   // counted text
};

// One payload field: present when the record's option bits hold `optionMask` (always when the
// mask is 0), written with `format`.
struct PayloadField {
  std::uint16_t optionMask;
  FieldType type;
  const char* format;
};

// Reads the fields of `fields` that the option bits announce, in table order, and writes each
// as soon as it is read.
void translateFields(TranslationRun& run, std::uint16_t optionBits, std::span<const PayloadField> fields) {
  DrawingReader& drawing = run.drawing;
  for (const PayloadField& field : fields) {
    if (field.optionMask != 0 && !(optionBits & field.optionMask)) continue;
    switch (field.type) {
      case FieldType::byte:
        run.dxf.write(RuntimeFormat(field.format), int{drawing.u8()});
        break;
      case FieldType::real:
        run.dxf.write(RuntimeFormat(field.format), drawing.f64());
        break;
      case FieldType::angle:
        run.dxf.write(RuntimeFormat(field.format), toDegrees(drawing.f64()));
        break;
      case FieldType::point: {
        const double x = drawing.f64();
        const double y = drawing.f64();
        run.dxf.write(RuntimeFormat(field.format), x, y);
        break;
      }
      case FieldType::text:
        run.dxf.write(RuntimeFormat(field.format), readCountedText(drawing));
        break;
    }
  }
}

constexpr PayloadField kPolylineFields[] = {
    {0x01, FieldType::byte, "\n 70\n%6d"},
    {0x02, FieldType::real, "\n 40\n%lf"},
    {0x04, FieldType::real, "\n 41\n%lf"},
    {0x08, FieldType::real, "\n 42\n%lf"},
};

constexpr PayloadField kVertexFields[] = {
    {0, FieldType::point, "\n 10\n%lf\n 20\n%lf"}, {0x01, FieldType::real, "\n 40\n%lf"},
    {0x02, FieldType::real, "\n 41\n%lf"},         {0x04, FieldType::real, "\n 42\n%lf"},
    {0x08, FieldType::byte, "\n 70\n%6d"},         {0x10, FieldType::angle, "\n 50\n%lf"},
};

// The points of a 3DFACE; a 3DLINE has the first two, and its option bits 2 and 3 bring nothing.
constexpr PayloadField kFacePoints[] = {
    {0, FieldType::point, "\n 10\n%lf\n 20\n%lf"}, {0x01, FieldType::real, "\n 30\n%lf"},
    {0, FieldType::point, "\n 11\n%lf\n 21\n%lf"}, {0x02, FieldType::real, "\n 31\n%lf"},
    {0, FieldType::point, "\n 12\n%lf\n 22\n%lf"}, {0x04, FieldType::real, "\n 32\n%lf"},
    {0, FieldType::point, "\n 13\n%lf\n 23\n%lf"}, {0x08, FieldType::real, "\n 33\n%lf"},
};
constexpr std::size_t kLinePointFields = 4;

// Behind the block number; the point of bit 4 stands before the point of bit 3.
constexpr PayloadField kDimensionFields[] = {
    {0, FieldType::point, "\n 10\n%lf\n 20\n%lf"},
    {0, FieldType::point, "\n 11\n%lf\n 21\n%lf"},
    {0x001, FieldType::point, "\n 12\n%lf\n 22\n%lf"},
    {0x002, FieldType::byte, "\n 70\n%6d"},
    {0x004, FieldType::text, "\n  1\n%s"},
    {0x010, FieldType::point, "\n 13\n%lf\n 23\n%lf"},
    {0x008, FieldType::point, "\n 14\n%lf\n 24\n%lf"},
    {0x020, FieldType::point, "\n 15\n%lf\n 25\n%lf"},
    {0x040, FieldType::point, "\n 16\n%lf\n 26\n%lf"},
    {0x080, FieldType::real, "\n 40\n%lf"},
    {0x100, FieldType::angle, "\n 50\n%lf"},
};

}  // namespace

void translatePolyline(TranslationRun& run, const EntityCommon& common) {
  writeEntityHead(run, "POLYLINE", common);
  writeCommonProperties(run, common);
  // The vertices follow: group 66 with five blanks before the 1.
  run.dxf.write("\n 66\n     1");
  translateFields(run, common.head.optionBits, kPolylineFields);
  run.dxf.write("\n  0");
}

void translateVertex(TranslationRun& run, const EntityCommon& common) {
  writeEntityHead(run, "VERTEX", common);
  writeCommonProperties(run, common);
  translateFields(run, common.head.optionBits, kVertexFields);
  run.dxf.write("\n  0");
}

void translate3dLine(TranslationRun& run, const EntityCommon& common) {
  const bool face = run.kindVariant == 1;
  if (!face) {
    run.observer.consoleText("\n3dLINE");
    writeEntityHead(run, "3DLINE", common);
  }
  // Elevation and thickness, when the record carries them, were read with its common part and
  // are not written.
  writeColourAndLinetype(run, common);
  const std::span<const PayloadField> points(kFacePoints);
  translateFields(run, common.head.optionBits, face ? points : points.first(kLinePointFields));
  run.kindVariant = 0;
  run.dxf.write("\n  0");
}

void translate3dFace(TranslationRun& run, const EntityCommon& common) {
  writeEntityHead(run, "3DFACE", common);
  run.kindVariant = 1;
  translate3dLine(run, common);
}

void translateDimension(TranslationRun& run, const EntityCommon& common) {
  writeEntityHead(run, "DIMENSION", common);
  writeCommonProperties(run, common);
  // A 16-bit block number; one of 256 or more, or an empty slot, gets the registry's placeholder.
  run.dxf.write("\n  2\n%s", run.blockNames.name(int{run.drawing.u16()}));
  translateFields(run, common.head.optionBits, kDimensionFields);
  run.dxf.write("\n  0");
}

}  // namespace morvane
