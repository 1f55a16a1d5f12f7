#include "support/seed_drawings.h"

#include "support/drawing_builder.h"
#include "support/mixed_drawing.h"

namespace morvane::test {

namespace {

// The entity section of a built drawing starts behind the prologue and the header variables.
constexpr std::uint32_t kEntitiesStart = 1006;
constexpr std::uint32_t kExtraSection = 0x80000000u;

Bytes point(double x, double y) { return Bytes().f64(x).f64(y); }

Common everyCommonField() {
  Common common;
  common.colour = 1;
  common.linetype = 1;
  common.hasElevation = true;
  common.elevation = 2;
  common.hasThickness = true;
  common.thickness = 3;
  return common;
}

Common colourOnly() {
  Common common;
  common.colour = 5;
  return common;
}

Bytes seqend() { return entityRecord(17, 1, 0, Bytes().u32(0)); }

// One record of each kind (with its followers, where the kind has them), every field present.
struct KindRecords {
  const char* name;
  Bytes records;
};

std::vector<KindRecords> kindRecords() {
  Common inserted = colourOnly();
  inserted.extraFlags = 0x80;
  Bytes face;
  for (int corner = 0; corner < 4; ++corner) face.raw(point(corner, corner * 2)).f64(corner + 0.5);
  const Bytes attribute = point(1, 1).f64(2).counted("A-1");
  const Bytes attributeRest = Bytes().counted("TAG").u8(0).f64(0.1).f64(1).f64(0.2).u8(1).u8(2).u8(1).raw(point(3, 3));
  return {
      {"line", entityRecord(1, 1, 0, point(0, 0).raw(point(10, 5)), everyCommonField())},
      {"point", entityRecord(2, 2, 0, point(1, 2))},
      {"circle", entityRecord(3, 1, 0, point(3, 4).f64(2), colourOnly())},
      {"shape", entityRecord(4, 1, 0x0f, point(1, 1).f64(2).u8(7).f64(0.5).f64(1.5).f64(0.25).u8(3))},
      {"text", entityRecord(
                   7, 1, 0x3f,
                   point(1, 2).f64(2.5).counted("NOTE").f64(0.5).f64(0.8).f64(0.2).u8(1).u8(2).u8(1).raw(point(5, 2)))},
      {"arc", entityRecord(8, 1, 0, point(0, 0).f64(5).f64(0).f64(1.5), everyCommonField())},
      {"trace", entityRecord(9, 1, 0, point(0, 0).raw(point(1, 0)).raw(point(0, 1)).raw(point(1, 1)))},
      {"solid", entityRecord(11, 2, 0, point(0, 0).raw(point(2, 0)).raw(point(0, 2)).raw(point(2, 2)))},
      {"insert",
       Bytes()
           .raw(entityRecord(
               14, 1, 0xff,
               Bytes().u8(0).u8(0).raw(point(10, 10)).f64(2).f64(2).f64(0.5).f64(1).i16(2).i16(3).f64(4).f64(5),
               inserted))
           .raw(entityRecord(16, 1, 0xfe, Bytes().raw(attribute).raw(attributeRest)))
           .raw(seqend())},
      {"attdef", entityRecord(15, 1, 0xfe, Bytes().raw(attribute).counted("Number?").raw(attributeRest))},
      {"polyline", Bytes()
                       .raw(entityRecord(19, 1, 0x0f, Bytes().u8(1).f64(0.5).f64(0.5).f64(0), colourOnly()))
                       .raw(entityRecord(20, 1, 0x1f, point(0, 0).f64(0.5).f64(0.5).f64(1).u8(1).f64(0.3)))
                       .raw(entityRecord(20, 1, 0, point(1, 0)))
                       .raw(seqend())},
      {"3dline", entityRecord(21, 1, 0x03, point(0, 0).f64(1).raw(point(1, 1)).f64(2), everyCommonField())},
      {"3dface", entityRecord(22, 1, 0x0f, face, colourOnly())},
      {"dimension", entityRecord(23, 1, 0x1ff,
                                 Bytes()
                                     .u16(1)
                                     .raw(point(0, 0))
                                     .raw(point(10, 0))
                                     .raw(point(5, 1))
                                     .u8(1)
                                     .counted("100")
                                     .raw(point(0, 2))
                                     .raw(point(10, 2))
                                     .raw(point(3, 3))
                                     .raw(point(4, 4))
                                     .f64(2)
                                     .f64(0.5))},
      {"deleted", entityRecord(0x81, 1, 0, point(0, 0).raw(point(1, 1)))},
  };
}

Bytes linetype(const char* name, std::vector<double> dashes) {
  Bytes entry;
  entry.u8(0).field(name, 32).field("__ __ __", 48).u8('A').u8(static_cast<unsigned>(dashes.size())).f64(1);
  for (double dash : dashes) entry.f64(dash);
  return entry;
}

Bytes layer(const char* name, int colour, unsigned linetypeIndex) {
  return Bytes().u8(0).field(name, 32).i16(colour).u16(linetypeIndex);
}

Bytes style(const char* name) {
  return Bytes().u8(0).field(name, 32).f64(0).f64(1).f64(0.2).u8(0).f64(2.5).field("txt", 32).field("", 32);
}

// Small tables: two linetypes, three layers, two styles, a view.
DrawingBuilder& withTables(DrawingBuilder& builder) {
  builder.linetypes(187, {linetype("CONTINUOUS", {}), linetype("DASHED", {0.5, -0.25})});
  builder.layers(37, {layer("0", 7, 0), layer("WALLS", 1, 1), layer("DOORS", 2, 255)});
  builder.styles(130, {style("STANDARD"), style("ROMANS")});
  builder.views(89, {Bytes().u8(0).field("PLAN", 32).f64(297).f64(210).f64(148).f64(420).f64(0).f64(0).f64(1)});
  return builder;
}

// A named block with an attribute definition, and the anonymous block of a dimension.
DrawingBuilder& withBlocks(DrawingBuilder& builder) {
  const Bytes blockHead = entityRecord(12, 1, 0, point(0, 0));
  const Bytes endblk = entityRecord(13, 1, 0, Bytes());
  builder.block(
      2, "DOOR",
      Bytes()
          .raw(blockHead)
          .raw(entityRecord(1, 1, 0, point(0, 0).raw(point(1, 2))))
          .raw(entityRecord(15, 1, 0x10, point(1, 1).f64(2).counted("1").counted("No?").counted("NO").u8(0).u8(1)))
          .raw(endblk));
  builder.block(1, "*D",
                Bytes()
                    .raw(blockHead)
                    .raw(entityRecord(1, 2, 0, point(0, 0).raw(point(10, 0))))
                    .raw(entityRecord(7, 2, 0, point(5, 1).f64(2.5).counted("10")))
                    .raw(endblk));
  return builder;
}

// Entities that jump into the extra entity section, through a changed polyline there, and back.
void withJumps(DrawingBuilder& builder, const Bytes& before, const Bytes& after) {
  const std::uint32_t resume = kEntitiesStart + static_cast<std::uint32_t>(before.size()) + 8;
  builder.entities(Bytes().raw(before).raw(jumpRecord(kExtraSection)).raw(after));
  Bytes extra;
  for (const KindRecords& kind : kindRecords())
    if (std::string_view(kind.name) == "polyline") extra.raw(kind.records);
  builder.extraEntities(extra.raw(jumpRecord(resume)));
}

}  // namespace

std::vector<SeedDrawing> seedDrawings() {
  std::vector<SeedDrawing> seeds;
  for (const KindRecords& kind : kindRecords()) {
    DrawingBuilder builder;
    withTables(builder).entities(kind.records).entityCount(1);
    if (std::string_view(kind.name) == "insert" || std::string_view(kind.name) == "dimension") withBlocks(builder);
    seeds.push_back({std::string("kind_") + kind.name, builder.build()});
  }
  DrawingBuilder blocks;
  withBlocks(withTables(blocks));
  seeds.push_back({"blocks", blocks.build()});
  DrawingBuilder jumps;
  const KindRecords line = kindRecords().front();
  withJumps(withTables(jumps), line.records, line.records);
  seeds.push_back({"jumps", jumps.build()});
  DrawingBuilder tables("AC1003");
  seeds.push_back({"tables_ac1003", withTables(tables).build()});
  seeds.push_back({"rich", richDrawing()});
  seeds.push_back({"release10", release10Drawing()});
  // A Release 11 or 12 drawing of the generator's mix: CRC16s everywhere, extended data.
  seeds.push_back({"release11", mixedDrawing(40, "AC1009", 3).bytes});
  return seeds;
}

std::string richDrawing() {
  Bytes before, after;
  const std::vector<KindRecords> kinds = kindRecords();
  for (std::size_t i = 0; i < kinds.size(); ++i) (i < kinds.size() / 2 ? before : after).raw(kinds[i].records);
  DrawingBuilder builder;
  withBlocks(withTables(builder)).entityCount(static_cast<int>(kinds.size()));
  withJumps(builder, before, after);
  return builder.build();
}

std::string release10Drawing() {
  Common handled;
  handled.handle = "\x01\x2f";
  Common flat;
  flat.flat = true;
  const Bytes extrusion = Bytes().f64(0).f64(0).f64(-1);
  Bytes records;
  records.raw(entityRecord(1, 1, 0x01, point(0, 0).f64(1).raw(point(1, 1)).f64(2).raw(extrusion), handled))
      .raw(entityRecord(1, 1, 0, point(0, 0).raw(point(2, 1)), flat))
      .raw(entityRecord(2, 2, 0, point(1, 2).f64(3)))
      .raw(entityRecord(3, 1, 0x01, point(3, 4).f64(2).raw(extrusion), everyCommonField()))
      .raw(entityRecord(8, 1, 0x01, point(0, 0).f64(5).f64(0).f64(1.5).raw(extrusion)))
      .raw(entityRecord(21, 1, 0x01, point(0, 0).f64(1).raw(point(1, 1)).f64(2).raw(extrusion)))
      .raw(entityRecord(
          22, 1, 0x01,
          point(0, 0).f64(1).raw(point(1, 0)).f64(1).raw(point(1, 1)).f64(2).raw(point(0, 1)).f64(2).u16(5)))
      .raw(entityRecord(14, 1, 0x101, Bytes().u8(0).u8(0).raw(point(10, 10)).f64(2).raw(extrusion)))
      .raw(entityRecord(19, 1, 0x39, Bytes().u8(16).raw(extrusion).u16(2).u16(2)))
      .raw(entityRecord(20, 1, 0x08, point(0, 0).u8(64)))
      .raw(seqend())
      .raw(entityRecord(
          23, 1, 0x18,
          Bytes().u16(0).raw(point(0, 0)).f64(1).raw(point(5, 1)).raw(point(0, 2)).f64(0).raw(point(10, 2)).f64(3)));
  const Bytes vport = Bytes()
                          .u8(0)
                          .field("*ACTIVE", 32)
                          .f64(0)
                          .f64(0)
                          .f64(1)
                          .f64(1)
                          .f64(0)
                          .f64(0)
                          .f64(0)
                          .f64(0)
                          .f64(0)
                          .f64(1)
                          .f64(0)
                          .f64(10)
                          .f64(5)
                          .f64(5)
                          .f64(1.5)
                          .f64(50)
                          .f64(0)
                          .f64(0)
                          .u16(0)
                          .u16(100)
                          .u16(1)
                          .u16(0)
                          .u16(0)
                          .u16(0)
                          .u16(0)
                          .u16(0)
                          .f64(0)
                          .f64(0)
                          .f64(0)
                          .f64(1)
                          .f64(1)
                          .f64(0)
                          .f64(0);
  DrawingBuilder builder("AC1006");
  builder.linetypes(187, {linetype("CONTINUOUS", {}), linetype("DASHED", {0.5, -0.25})});
  builder.layers(37, {layer("0", 7, 0), layer("WALLS", 1, 1), layer("DOORS", 2, 255)});
  builder.styles(
      194, {Bytes().u8(0).field("STANDARD", 32).f64(0).f64(1).f64(0).u8(0).f64(0.2).field("txt", 64).field("", 64)});
  builder.vports(249, {vport})
      .ucs(105, {Bytes().u8(0).field("FRONT", 32).f64(1).f64(2).f64(3).f64(1).f64(0).f64(0).f64(0).f64(0).f64(1)});
  builder.headerAt(1296, Bytes().u16(0));
  return withBlocks(builder).entities(records).build();
}

}  // namespace morvane::test
