#include "support/mixed_drawing.h"

#include <vector>

#include "support/drawing_builder.h"

namespace morvane::test {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr unsigned kLayers = 16;
constexpr unsigned kLinetypes = 6;
constexpr unsigned kStyles = 3;
constexpr unsigned kNamedBlocks = 4;  // DOOR, WINDOW, DESK, CHAIR; then the dimensions' *D blocks
constexpr unsigned kDeletedBit = 0x80;

enum Kind : unsigned {
  kLine = 1,
  kPoint = 2,
  kCircle = 3,
  kShape = 4,
  kRepeat = 5,
  kEndrep = 6,
  kText = 7,
  kArc = 8,
  kTrace = 9,
  kSolid = 11,
  kBlock = 12,
  kEndblk = 13,
  kInsert = 14,
  kAttdef = 15,
  kAttrib = 16,
  kSeqend = 17,
  kPolyline = 19,
  kVertex = 20,
  k3dLine = 21,
  k3dFace = 22,
  kDimension = 23,
};

// A small deterministic generator of the drawing's values.
class Values {
 public:
  explicit Values(std::uint32_t seed) : state_(seed * 2654435761u + 1) {}
  std::uint32_t next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::uint32_t>(state_ >> 33);
  }
  unsigned below(unsigned n) { return next() % n; }
  bool chance(unsigned percent) { return below(100) < percent; }
  // A coordinate of a drawing in millimetres, with four decimals.
  double coordinate() { return static_cast<int>(below(40000000)) / 1e4 - 500.0; }
  double length() { return 1 + below(500000) / 1e3; }
  double angle() { return below(62832) / 1e4; }

 private:
  std::uint64_t state_;
};

// A Release 10 drawing's records hold a handle each, and a few an extrusion direction; its
// lines, points and 3D faces are two-dimensional (mode bit 0x04 without an elevation field) but
// for a few of them, whose points hold their Z; its 3D lines' and dimensions' points hold theirs.
// A Release 11 or 12 drawing's records are those of Release 10 in its own form (16-bit linetype
// indexes, a CRC16 each), every tenth with extended entity data. A Release 2.10 drawing has no 3D
// lines, 3D faces or dimensions: lines and REPEAT records stand in their place.
class EntityMix {
 public:
  EntityMix(std::uint32_t seed, std::string_view version)
      : values_(seed),
        release10_(version == "AC1006" || version == "AC1009"),
        release11_(version == "AC1009"),
        release210_(version == "AC2.10") {}

  // The ENTITIES section of exactly `count` records.
  Bytes section(std::size_t count) {
    while (records_ < count) {
      const std::size_t left = count - records_;
      const unsigned pick = values_.below(100);
      if (pick < 2)
        deletedRecord();
      else if (pick < 8 && left >= 10)
        polyline();
      else if (pick < 12 && left >= 4)
        insertWithAttributes();
      else if (pick < 15 && release210_ && left >= 5)
        repeatedEntities();
      else if (pick < 15 && !release210_)
        dimension();
      else if (pick < 27)
        text();
      else if (pick < 39)
        arc();
      else if (pick < 49)
        circle();
      else if (pick < 52)
        quad(values_.chance(50) ? kSolid : kTrace);
      else if (pick < 54)
        point();
      else if (pick < 55)
        shape();
      else if (pick < 57 && !release210_)
        face();
      else if (pick < 58 && !release210_)
        line3d();
      else
        line();
    }
    return take();
  }
  std::size_t deleted() const { return deleted_; }

  // The definition of a named block: BLOCK, its lines, a circle, an attribute definition, ENDBLK.
  Bytes blockDefinition(unsigned number) {
    add(kBlock, 0, Bytes().f64(0).f64(0));
    for (unsigned i = 0; i < 3 + number; ++i)
      add(kLine, 0, Bytes().f64(i).f64(0).f64(i + 1).f64(values_.length()), flatCommon({}, false));
    add(kCircle, 0, Bytes().f64(0).f64(0).f64(values_.length()));
    add(kAttdef, 0x10,
        Bytes().f64(1).f64(-1).f64(2.5).counted("A-101").counted("Number?").counted("NUMBER").u8(0).u8(1));
    add(kEndblk, 0, Bytes());
    return take();
  }
  // The block of a dimension: its lines and the measured text.
  Bytes dimensionBlock() {
    add(kBlock, 0, Bytes().f64(0).f64(0));
    add(kLine, 0, Bytes().f64(0).f64(0).f64(100).f64(0), flatCommon({}, false));
    add(kSolid, 0, Bytes().f64(0).f64(0).f64(2).f64(0.5).f64(2).f64(-0.5).f64(2).f64(-0.5));
    add(kText, 0, Bytes().f64(50).f64(1).f64(2.5).counted("100.00"));
    add(kEndblk, 0, Bytes());
    return take();
  }

 private:
  Common common() {
    Common common;
    if (release10_) common.handle = handle();
    if (values_.chance(30)) common.colour = static_cast<int>(values_.below(8));
    if (values_.chance(20)) common.linetype = static_cast<int>(values_.below(kLinetypes));
    if (values_.chance(5)) {
      common.hasThickness = true;
      common.thickness = values_.length();
    }
    if (values_.chance(3)) {
      common.hasElevation = true;
      common.elevation = values_.length();
    }
    return common;
  }
  Bytes take() {
    Bytes taken = std::move(out_);
    out_ = Bytes();
    return taken;
  }
  unsigned layer() { return values_.below(kLayers); }
  void add(unsigned kind, unsigned optionBits, const Bytes& payload, Common fields = {}) {
    fields.release11 = release11_;
    if (release11_ && records_ % 10 == 0) fields.extendedData = extendedData();
    out_.raw(entityRecord(kind, layer(), optionBits, payload, fields));
    ++records_;
  }
  // Extended entity data of the application of APPID entry 1: a text, a 16-bit integer, a real
  // and a point, between braces.
  std::string extendedData() {
    static const char* const kNotes[] = {"SURVEYED 1991", "AS BUILT", "CHECKED JR", "TO BE DEMOLISHED"};
    const std::string note = kNotes[values_.below(4)];
    Bytes items;
    items.u8(1).u16(1).u8(2).u8(0).u8(0).u8(static_cast<unsigned>(note.size())).raw(note);
    items.u8(70).i16(static_cast<int>(values_.below(1000))).u8(40).f64(values_.length());
    items.u8(10).raw(point2()).f64(0).u8(2).u8(1);
    return items.str();
  }
  // The next handle: four bytes, counted up from 1.
  std::string handle() {
    ++handles_;
    return {static_cast<char>(handles_ >> 24), static_cast<char>(handles_ >> 16), static_cast<char>(handles_ >> 8),
            static_cast<char>(handles_)};
  }
  // `fields` as the common fields of a LINE, POINT or 3DFACE: at Release 10 without an elevation
  // field, and two-dimensional unless `withZ`.
  Common flatCommon(Common fields, bool withZ) const {
    if (!release10_) return fields;
    fields.hasElevation = false;
    fields.flat = !withZ;
    return fields;
  }
  // A point with a Z where `withZ`.
  Bytes point(bool withZ) {
    Bytes bytes = point2();
    if (withZ) bytes.f64(values_.length());
    return bytes;
  }
  // An extrusion direction behind the other fields, at Release 10 for one record in twenty, with
  // the option bit `bit` that announces it; 0 and nothing otherwise.
  unsigned extrusion(Bytes& payload, unsigned bit) {
    if (!release10_ || !values_.chance(5)) return 0;
    payload.f64(0).f64(0).f64(-1);
    return bit;
  }
  Bytes point2() { return Bytes().f64(values_.coordinate()).f64(values_.coordinate()); }

  void line() {
    const bool withZ = release10_ && values_.chance(10);
    Common fields = flatCommon(common(), withZ);
    Bytes payload = point(withZ).raw(point(withZ));
    add(kLine, extrusion(payload, 0x01), payload, fields);
  }
  void arc() {
    Common fields = common();
    Bytes payload = point2().f64(values_.length()).f64(values_.angle()).f64(values_.angle());
    add(kArc, extrusion(payload, 0x01), payload, fields);
  }
  void circle() {
    Common fields = common();
    Bytes payload = point2().f64(values_.length());
    add(kCircle, extrusion(payload, 0x01), payload, fields);
  }
  void point() {
    const bool withZ = release10_ && values_.chance(10);
    Common fields = flatCommon(common(), withZ);
    add(kPoint, 0, point(withZ), fields);
  }
  void quad(unsigned kind) { add(kind, 0, point2().raw(point2()).raw(point2()).raw(point2()), common()); }
  void shape() {
    add(kShape, 0x01, point2().f64(values_.length()).u8(values_.below(40)).f64(values_.angle()), common());
  }
  void text() {
    static const char* const kTexts[] = {"GROUND FLOOR PLAN", "SCALE 1:50",     "DRG NO. 1042-A", "KITCHEN", "W.C.",
                                         "SECTION A-A",       "REV B  12.03.88"};
    unsigned bits = 0;
    Bytes payload = point2().f64(2.5).counted(kTexts[values_.below(7)]);
    if (values_.chance(30)) {
      bits |= 0x01;
      payload.f64(values_.angle());
    }
    if (values_.chance(40)) {
      bits |= 0x08;
      payload.u8(values_.below(kStyles));
    }
    if (values_.chance(20)) {
      bits |= 0x20;
      payload.u8(1 + values_.below(4)).raw(point2());
    }
    add(kText, bits, payload, common());
  }
  void polyline() {
    const unsigned vertices = 4 + values_.below(5);
    add(kPolyline, 0x01, Bytes().u8(values_.chance(50) ? 1 : 0), common());
    for (unsigned i = 0; i < vertices; ++i) {
      if (values_.chance(20))
        add(kVertex, 0x04, point2().f64(values_.below(2000) / 1000.0 - 1));
      else
        add(kVertex, 0, point2());
    }
    add(kSeqend, 0, Bytes().u32(0));
  }
  void insertWithAttributes() {
    Common fields = common();
    fields.extraFlags = 0x80;
    Bytes payload = Bytes().u8(values_.below(kNamedBlocks)).u8(0).raw(point2()).f64(1).f64(1).f64(values_.angle());
    add(kInsert, 0x07 | extrusion(payload, 0x100), payload, fields);
    add(kAttrib, 0x10,
        point2().f64(2.5).counted("A-" + std::to_string(values_.below(999))).counted("NUMBER").u8(0).u8(1));
    add(kAttrib, 0, point2().f64(1.8).counted("OAK").counted("FINISH").u8(values_.below(2) * 8));
    add(kSeqend, 0, Bytes().u32(0));
  }
  // At Release 10 the first point and the extension lines' points hold their Z.
  void dimension() {
    Bytes payload;
    payload.u16(kNamedBlocks).raw(point(release10_)).raw(point2()).raw(point2()).u8(0).counted("");
    payload.raw(point(release10_)).raw(point(release10_));
    add(kDimension, 0x1f, payload, common());
  }
  // Each corner with its Z; at Release 10 the option bit 0x01 announces the invisible edges.
  void face() {
    Bytes payload;
    for (int corner = 0; corner < 4; ++corner) payload.raw(point2()).f64(values_.length());
    const Common fields = flatCommon(common(), true);
    if (release10_) payload.u16(values_.below(16));
    add(k3dFace, release10_ ? 0x01 : 0x0f, payload, fields);
  }
  void line3d() {
    Common fields = common();
    Bytes payload = point2().f64(values_.length()).raw(point2()).f64(0);
    add(k3dLine, release10_ ? extrusion(payload, 0x01) : 0x03, payload, fields);
  }
  // REPEAT, one to three lines or circles, ENDREP of 2 to 4 columns and rows.
  void repeatedEntities() {
    add(kRepeat, 0, Bytes(), common());
    for (unsigned i = 1 + values_.below(3); i > 0; --i) values_.chance(50) ? line() : circle();
    add(kEndrep, 0,
        Bytes()
            .i16(2 + static_cast<int>(values_.below(3)))
            .i16(2 + static_cast<int>(values_.below(3)))
            .f64(values_.length())
            .f64(values_.length()),
        common());
  }
  void deletedRecord() {
    add(kLine | kDeletedBit, 0, point2().raw(point2()));
    ++deleted_;
  }

  Values values_;
  const bool release10_;
  const bool release11_;
  const bool release210_;
  std::uint32_t handles_ = 0;
  Bytes out_;
  std::size_t records_ = 0;
  std::size_t deleted_ = 0;
};

// A table entry's flags and name, and at Release 11 and 12 its use count.
Bytes entryHead(std::string_view name, bool release11) {
  Bytes head = Bytes().u8(0).field(name, 32);
  if (release11) head.u16(0);
  return head;
}

Bytes linetype(std::string_view name, std::string_view description, std::vector<double> dashes, bool release11) {
  double total = 0;
  for (double dash : dashes) total += dash < 0 ? -dash : dash;
  Bytes entry = entryHead(name, release11);
  entry.field(description, 48).u8('A').u8(static_cast<unsigned>(dashes.size())).f64(total);
  for (double dash : dashes) entry.f64(dash);
  return entry;
}

Bytes layer(std::string_view name, int colour, unsigned linetype, bool release11) {
  return entryHead(name, release11).i16(colour).u16(linetype);
}

// A STYLE entry, its font names `fontWidth` bytes wide.
Bytes style(std::string_view name, std::string_view font, std::size_t fontWidth, bool release11) {
  return entryHead(name, release11).f64(0).f64(1).f64(0).u8(0).f64(2.5).field(font, fontWidth).field("", fontWidth);
}

Bytes view(std::string_view name, double x, double y, bool release11) {
  return entryHead(name, release11).f64(297).f64(x).f64(y).f64(420).f64(0).f64(0).f64(1);
}

}  // namespace

MixedDrawing mixedDrawing(std::size_t records, std::string_view version, std::uint32_t seed, DrawingLayout layout) {
  DrawingBuilder builder(version, layout);
  // A Release 10 drawing's STYLE entries have longer font names, its VIEW entries 60 bytes more;
  // the entries of a Release 11 or 12 drawing hold a use count and a CRC16 too, and its records
  // name the application of their extended data from its APPID table.
  const bool release10 = version == "AC1006";
  const bool release11 = version == "AC1009";
  const std::size_t fontWidth = release10 || release11 ? 64 : 32;
  const unsigned entryExtra = release11 ? 4 : 0;
  if (release11)
    builder.appids(37, {Bytes().u8(0x40).field("ACAD", 32).u16(0), Bytes().u8(0).field("ARCHIVE_NOTES", 32).u16(0)});
  builder.linetypes(release11 ? 191 : 160,
                    {linetype("CONTINUOUS", "Solid line", {}, release11),
                     linetype("DASHED", "__ __ __ __ __ __ __ __", {0.5, -0.25}, release11),
                     linetype("HIDDEN", "_ _ _ _ _ _ _ _ _ _ _ _", {0.25, -0.125}, release11),
                     linetype("CENTER", "____ _ ____ _ ____ _", {1.25, -0.25, 0.25, -0.25}, release11),
                     linetype("PHANTOM", "_____ _ _ _____ _ _", {1.25, -0.25, 0.25, -0.25, 0.25, -0.25}, release11),
                     linetype("DOT", ". . . . . . . . . . .", {0, -0.25}, release11)});
  static const char* const kLayerNames[kLayers] = {"0",       "WALLS", "DOORS",  "WINDOWS", "FURNITURE", "DIMS",
                                                   "TEXT",    "HATCH", "GRID",   "ELEC",    "PLUMBING",  "ROOF",
                                                   "SECTION", "TITLE", "BORDER", "NOTES"};
  std::vector<Bytes> layers;
  for (unsigned i = 0; i < kLayers; ++i)
    layers.push_back(layer(kLayerNames[i], static_cast<int>(1 + i % 7), i % kLinetypes, release11));
  builder.layers(37 + entryExtra, std::move(layers));
  builder.styles(release10 || release11 ? 194 + entryExtra : 130,
                 {style("STANDARD", "txt", fontWidth, release11), style("ROMANS", "romans", fontWidth, release11),
                  style("TITLE", "romant", fontWidth, release11)});
  builder.views(release10 || release11 ? 149 + entryExtra : 89,
                {view("PLAN", 210, 148, release11), view("DETAIL", 1200, 800, release11)});

  EntityMix blocks(seed + 1, version);
  const char* const kBlockNames[kNamedBlocks] = {"DOOR", "WINDOW", "DESK", "CHAIR"};
  for (unsigned number = 0; number < kNamedBlocks; ++number)
    builder.block(0x02, kBlockNames[number], blocks.blockDefinition(number));
  builder.block(0x01, "*D", blocks.dimensionBlock());

  EntityMix entities(seed, version);
  MixedDrawing drawing;
  builder.entities(entities.section(records < 1 ? 1 : records));
  drawing.records = records < 1 ? 1 : records;
  drawing.deleted = entities.deleted();
  if (!release11) builder.entityCount(static_cast<int>(drawing.records - drawing.deleted));
  builder.insBase(0, 0);
  drawing.bytes = builder.build();
  return drawing;
}

}  // namespace morvane::test
