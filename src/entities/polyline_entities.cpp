#include "entities/polyline_entities.h"

#include <span>

namespace morvane {

namespace {

// How a payload field is stored and written.
enum class FieldType {
  byte,        // unsigned byte, "%6d"
  real,        // double, "%lf"
  angle,       // double in radians, written in degrees
  point,       // two doubles, X then Y
  planePoint,  // two doubles, X then Y, written with the record's elevation as Z (Release 12)
  spacePoint,  // three doubles, X, Y and Z
  word,        // 16-bit number, "%6d"
  index,       // signed 16-bit number, "%6d"
  // A 16-bit index of the DIMSTYLE table, written as the name of its entry.
  dimensionStyle,
  extrusion,  // three doubles, an extrusion direction: written where it is not 0,0,1
  text,       // counted text
  // A DIMENSION's counted text (entityText), written empty at Release 12 when it is one blank:
  // the drawing's way of saying "no text", which Release 12 readers take for a text of one blank,
  // where an empty one has them write the measured value.
  dimensionText,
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
void translateFields(TranslationRun& run, const EntityCommon& common, std::span<const PayloadField> fields) {
  DrawingReader& drawing = run.drawing;
  const std::uint16_t optionBits = common.head.optionBits;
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
      case FieldType::planePoint: {
        const double x = drawing.f64();
        const double y = drawing.f64();
        run.dxf.write(RuntimeFormat(field.format), x, y, common.elevation);
        break;
      }
      case FieldType::spacePoint:
      case FieldType::extrusion: {
        const double x = drawing.f64();
        const double y = drawing.f64();
        const double z = drawing.f64();
        if (field.type == FieldType::spacePoint || x != 0.0 || y != 0.0 || z != 1.0)
          run.dxf.write(RuntimeFormat(field.format), x, y, z);
        break;
      }
      case FieldType::word:
        run.dxf.write(RuntimeFormat(field.format), int{drawing.u16()});
        break;
      case FieldType::index:
        run.dxf.write(RuntimeFormat(field.format), int{drawing.i16()});
        break;
      case FieldType::dimensionStyle:
        run.dxf.write(RuntimeFormat(field.format), run.dimstyleNames.name(drawing.u16()));
        break;
      case FieldType::text:
        run.dxf.write(RuntimeFormat(field.format), drawing.countedText());
        break;
      case FieldType::dimensionText: {
        const std::string_view text = drawing.countedText();
        // Release 10 and 12, as the CAD program's exports write it.
        const bool empty = text == " " && (run.level == OutputLevel::release12 || run.level == OutputLevel::release10);
        run.dxf.write(RuntimeFormat(field.format), empty ? std::string_view() : entityText(run, text));
        break;
      }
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

// Release 12: the vertex and the dimension with the record's elevation as the Z of their points;
// the vertex's fields behind its first six are Release 11's polyface mesh indexes (71 to 74),
// which no record of the earlier releases has.
constexpr PayloadField kRelease12VertexFields[] = {
    {0, FieldType::planePoint, "\n 10\n%lf\n 20\n%lf\n 30\n%lf"},
    {0x01, FieldType::real, "\n 40\n%lf"},
    {0x02, FieldType::real, "\n 41\n%lf"},
    {0x04, FieldType::real, "\n 42\n%lf"},
    {0x08, FieldType::byte, "\n 70\n%6d"},
    {0x10, FieldType::angle, "\n 50\n%lf"},
    {0x20, FieldType::index, "\n 71\n%6d"},
    {0x40, FieldType::index, "\n 72\n%6d"},
    {0x80, FieldType::index, "\n 73\n%6d"},
    {0x100, FieldType::index, "\n 74\n%6d"},
};
constexpr std::size_t kEarlierVertexFieldCount = 6;
constexpr PayloadField kRelease12DimensionFields[] = {
    {0, FieldType::planePoint, "\n 10\n%lf\n 20\n%lf\n 30\n%lf"},
    {0, FieldType::planePoint, "\n 11\n%lf\n 21\n%lf\n 31\n%lf"},
    {0x001, FieldType::planePoint, "\n 12\n%lf\n 22\n%lf\n 32\n%lf"},
    {0x002, FieldType::byte, "\n 70\n%6d"},
    {0x004, FieldType::dimensionText, "\n  1\n%s"},
    {0x010, FieldType::planePoint, "\n 13\n%lf\n 23\n%lf\n 33\n%lf"},
    {0x008, FieldType::planePoint, "\n 14\n%lf\n 24\n%lf\n 34\n%lf"},
    {0x020, FieldType::planePoint, "\n 15\n%lf\n 25\n%lf\n 35\n%lf"},
    {0x040, FieldType::planePoint, "\n 16\n%lf\n 26\n%lf\n 36\n%lf"},
    {0x080, FieldType::real, "\n 40\n%lf"},
    {0x100, FieldType::angle, "\n 50\n%lf"},
};
// Release 12: a 3DFACE's corners (a LINE's ends, from a 3DLINE), each with its Z: the stored one
// where the option bit of the corner says so (where the release's records have no such bits, where
// the record's points hold a Z), else the record's elevation (0 where it carries none).
constexpr const char* kRelease12Corners[] = {
    "\n 10\n%lf\n 20\n%lf\n 30\n%lf",
    "\n 11\n%lf\n 21\n%lf\n 31\n%lf",
    "\n 12\n%lf\n 22\n%lf\n 32\n%lf",
    "\n 13\n%lf\n 23\n%lf\n 33\n%lf",
};

void writeRelease12Corners(TranslationRun& run, const EntityCommon& common, std::size_t count) {
  DrawingReader& drawing = run.drawing;
  const bool byOptionBits = run.release->records.cornerZByOptionBits;
  for (std::size_t corner = 0; corner < count; ++corner) {
    const double x = drawing.f64();
    const double y = drawing.f64();
    const bool hasZ = byOptionBits ? (common.head.optionBits & (1u << corner)) != 0 : common.pointsHaveZ;
    const double z = hasZ ? drawing.f64() : common.elevation;
    run.dxf.write(RuntimeFormat(kRelease12Corners[corner]), x, y, z);
  }
}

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

// Release 10: a polyline's extrusion direction and its mesh's vertex counts; a dimension's points
// of definition with their own Z, and its text of one blank written empty at both its levels, as
// the CAD program's own export writes it.
constexpr PayloadField kRelease10PolylineFields[] = {
    {0x01, FieldType::byte, "\n 70\n%6d"}, {0x02, FieldType::real, "\n 40\n%lf"},
    {0x04, FieldType::real, "\n 41\n%lf"}, {0x08, FieldType::extrusion, "\n210\n%lf\n220\n%lf\n230\n%lf"},
    {0x10, FieldType::word, "\n 71\n%6d"}, {0x20, FieldType::word, "\n 72\n%6d"},
};
// Release 11 and 12: a polyline's surface densities and its curve type too.
constexpr PayloadField kRelease11PolylineFields[] = {
    {0x01, FieldType::byte, "\n 70\n%6d"},  {0x02, FieldType::real, "\n 40\n%lf"},
    {0x04, FieldType::real, "\n 41\n%lf"},  {0x08, FieldType::extrusion, "\n210\n%lf\n220\n%lf\n230\n%lf"},
    {0x10, FieldType::word, "\n 71\n%6d"},  {0x20, FieldType::word, "\n 72\n%6d"},
    {0x40, FieldType::word, "\n 73\n%6d"},  {0x80, FieldType::word, "\n 74\n%6d"},
    {0x100, FieldType::word, "\n 75\n%6d"},
};
// Release 11 and 12: where a vertex's option bit 0x4000 says so, it has no point (a polyface
// mesh's face record), written as 0,0 with the record's elevation.
constexpr std::uint16_t kVertexWithoutPoint = 0x4000;
// Release 10 and later: a dimension's fields; Release 11 and 12 add its text rotation (53),
// extrusion direction and dimension style (3), which Release 10's records do not have.
constexpr PayloadField kDimensionFieldsSince10[] = {
    {0, FieldType::spacePoint, "\n 10\n%lf\n 20\n%lf\n 30\n%lf"},
    {0, FieldType::planePoint, "\n 11\n%lf\n 21\n%lf\n 31\n%lf"},
    {0x001, FieldType::planePoint, "\n 12\n%lf\n 22\n%lf\n 32\n%lf"},
    {0x002, FieldType::byte, "\n 70\n%6d"},
    {0x004, FieldType::dimensionText, "\n  1\n%s"},
    {0x008, FieldType::spacePoint, "\n 13\n%lf\n 23\n%lf\n 33\n%lf"},
    {0x010, FieldType::spacePoint, "\n 14\n%lf\n 24\n%lf\n 34\n%lf"},
    {0x020, FieldType::spacePoint, "\n 15\n%lf\n 25\n%lf\n 35\n%lf"},
    {0x040, FieldType::spacePoint, "\n 16\n%lf\n 26\n%lf\n 36\n%lf"},
    {0x080, FieldType::real, "\n 40\n%lf"},
    {0x100, FieldType::angle, "\n 50\n%lf"},
    {0x400, FieldType::angle, "\n 53\n%lf"},
    {0x4000, FieldType::extrusion, "\n210\n%lf\n220\n%lf\n230\n%lf"},
    {0x8000, FieldType::dimensionStyle, "\n  3\n%s"},
};
constexpr std::size_t kRelease10DimensionFieldCount = 11;

// The tables of the kinds whose fields differ between releases: a release that is not listed
// has those of the first releases.
struct ReleaseFields {
  const ReleaseDescription* release;
  std::span<const PayloadField> polyline;
  std::span<const PayloadField> dimension;
  std::span<const PayloadField> vertex;
};
constexpr ReleaseFields kReleaseFields[] = {
    {&kRelease10, kRelease10PolylineFields, std::span(kDimensionFieldsSince10).first(kRelease10DimensionFieldCount),
     std::span(kRelease12VertexFields).first(kEarlierVertexFieldCount)},
    {&kRelease11, kRelease11PolylineFields, kDimensionFieldsSince10, kRelease12VertexFields},
};

const ReleaseFields* releaseFields(const TranslationRun& run) {
  for (const ReleaseFields& fields : kReleaseFields)
    if (fields.release == run.release) return &fields;
  return nullptr;
}

// A 3DLINE is a LINE at Release 12, with its thickness, and a 3DLINE at Release 10; a 3DFACE keeps
// its kind. Their points carry their own Z, the record's elevation where they hold none; no group
// 38 is written. A Release 10 3DFACE ends with its invisible edges, a 3DLINE with its extrusion.
void translateLineInSpace(TranslationRun& run, const EntityCommon& common, bool face) {
  if (!face) {
    run.observer.consoleText("\n3dLINE");
    writeEntityHead(run, run.level == OutputLevel::release10 ? "3DLINE" : "LINE", common);
  }
  writeColourAndLinetype(run, common);
  if (!face) writeElevationAndThickness(run, common);
  writeRelease12Corners(run, common, face ? 4 : 2);
  const std::uint16_t edgesBit = run.release->records.faceEdgesBit;
  if (face && (common.head.optionBits & edgesBit)) run.dxf.write("\n 70\n%6d", int{run.drawing.u16()});
  if (!face) translateExtrusion(run, common);
  // A face has no thickness in a Release 12 DXF: the record's is counted, once it is read whole.
  if (face && common.hasThickness() && run.level == OutputLevel::release12) ++run.valuesNotWritten;
  run.kindVariant = 0;
  run.dxf.write("\n  0");
}

}  // namespace

void translatePolyline(TranslationRun& run, const EntityCommon& common) {
  writeEntityHead(run, "POLYLINE", common);
  writeCommonProperties(run, common);
  // The vertices follow: group 66 with five blanks before the 1.
  run.dxf.write("\n 66\n     1");
  // Release 12 gives a polyline's elevation as the Z of a point whose X and Y are 0.
  if (writesZ(run)) run.dxf.write("\n 10\n0.0\n 20\n0.0\n 30\n%lf", common.elevation);
  const ReleaseFields* fields = releaseFields(run);
  translateFields(run, common, fields ? fields->polyline : std::span(kPolylineFields));
  run.dxf.write("\n  0");
}

void translateVertex(TranslationRun& run, const EntityCommon& common) {
  writeEntityHead(run, "VERTEX", common);
  writeCommonProperties(run, common);
  const ReleaseFields* fields = releaseFields(run);
  std::span<const PayloadField> vertex =
      writesZ(run) ? std::span(kRelease12VertexFields).first(kEarlierVertexFieldCount) : std::span(kVertexFields);
  if (fields) vertex = fields->vertex;
  if (fields == &kReleaseFields[1] && (common.head.optionBits & kVertexWithoutPoint)) {
    run.dxf.write("\n 10\n0.0\n 20\n0.0\n 30\n%lf", common.elevation);
    vertex = vertex.subspan(1);
  }
  translateFields(run, common, vertex);
  run.dxf.write("\n  0");
}

void translate3dLine(TranslationRun& run, const EntityCommon& common) {
  const bool face = run.kindVariant == 1;
  if (writesZ(run)) return translateLineInSpace(run, common, face);
  if (!face) {
    run.observer.consoleText("\n3dLINE");
    writeEntityHead(run, "3DLINE", common);
  }
  // Elevation and thickness, when the record carries them, were read with its common part and
  // are not written.
  writeColourAndLinetype(run, common);
  const std::span<const PayloadField> points(kFacePoints);
  translateFields(run, common, face ? points : points.first(kLinePointFields));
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
  const ReleaseFields* fields = releaseFields(run);
  if (fields)
    translateFields(run, common, fields->dimension);
  else
    translateFields(run, common, writesZ(run) ? std::span(kRelease12DimensionFields) : std::span(kDimensionFields));
  run.dxf.write("\n  0");
}

}  // namespace morvane
