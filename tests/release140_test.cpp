// Release 1.40 drawings (AC1.40): built drawings whole and damaged; the drawings of
// ../shared/releases/ac1_40 and the reference one at Release 12, their records and the values that
// the release's public test suite asserts; every DXF read by ezdxf, a reader written elsewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/asserted_values.h"
#include "support/corpus.h"
#include "support/drawing_builder.h"
#include "support/dxf_entities.h"
#include "support/python_check.h"
#include "support/release_checks.h"
#include "support/scratch_directory.h"
#include "support/shell_command.h"
#include "support/translate_in_memory.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;
using test::AssertedValue;
using test::Bytes;

// A record: its 16-bit kind (negative: erased), its 16-bit layer number, its fields.
Bytes record(int kind, int layer, const Bytes& fields = {}) { return Bytes().i16(kind).i16(layer).raw(fields); }
// A BLOCK record of `name` with its base point at 0, 0.
Bytes block(const std::string& name) { return record(12, 1, Bytes().counted(name).f64(0).f64(0)); }
Bytes line(double x1, double y1, double x2, double y2) { return record(1, 1, Bytes().f64(x1).f64(y1).f64(x2).f64(y2)); }

// A drawing of `records` (from offset 514): a header that gives their end and counts `count` of
// them (-1: as many as `records` holds, which the test passes in `recordCount`), layer 1 current,
// the layers' colours `colours` (the rest 255, not in use), and zeros up to a whole number of
// 128-byte blocks.
std::string drawing140(const Bytes& records, int recordCount, int count = -1,
                       const std::vector<int>& colours = {0, 15}) {
  std::string bytes(514, '\0');
  const auto put = [&bytes](std::size_t at, const Bytes& value) { bytes.replace(at, value.size(), value.str()); };
  put(0, Bytes().field("AC1.40", 12));
  put(0x24, Bytes().i32(static_cast<std::int32_t>(514 + records.size())).i16(count < 0 ? recordCount : count));
  put(0xc4, Bytes().i16(1));
  for (int layer = 0; layer < 128; ++layer)
    put(0xc8 + 2 * layer, Bytes().i16(layer < static_cast<int>(colours.size()) ? colours[layer] : 255));
  bytes += records.str();
  bytes.resize((bytes.size() + 127) / 128 * 128, '\0');
  return bytes;
}

// Layer 0's colour 0 is written white, a layer turned off (its colour's bit 0x80) with its colour
// negative, a layer not in use (255) that a record names white; the current layer is in the
// table; an erased record (its kind negative) is counted deleted; REPEAT copies its records.
TEST(Release140Records, LayersErasedRecordsAndRepeats) {
  const Bytes records = Bytes()
                            .raw(record(-1, 1, Bytes().f64(0).f64(0).f64(1).f64(1)))
                            .raw(record(2, 5, Bytes().f64(1).f64(2)))
                            .raw(record(5, 1))
                            .raw(line(0, 0, 1, 0))
                            .raw(record(6, 1, Bytes().i16(2).i16(1).f64(10).f64(0)));
  const test::MemoryTranslation result =
      test::translateInMemory(drawing140(records, 5, -1, {128, 0x80 | 3}), OutputLevel::release12, "T.DWG");
  ASSERT_FALSE(result.stop) << result.stop->reason();
  EXPECT_TRUE(result.observer.damages.empty());
  EXPECT_EQ(result.deletedCount, 1);
  EXPECT_EQ(test::entityKinds(result.dxf), "POINT,LINE,LINE");
  const std::string dxf = test::withoutCarriageReturns(result.dxf);
  EXPECT_NE(dxf.find("  0\nTABLE\n  2\nLAYER\n 70\n     3\n"
                     "  0\nLAYER\n  2\n0\n 70\n     0\n 62\n    -7\n  6\nCONTINUOUS\n"
                     "  0\nLAYER\n  2\n1\n 70\n     0\n 62\n    -3\n  6\nCONTINUOUS\n"
                     "  0\nLAYER\n  2\n5\n 70\n     0\n 62\n     7\n  6\nCONTINUOUS\n  0\nENDTAB"),
            std::string::npos)
      << dxf;
  EXPECT_NE(dxf.find("\n  0\nLINE\n  8\n1\n 10\n10.0\n 20\n0.0\n 30\n0.0\n 11\n11.0\n"), std::string::npos);
}

// A damaged drawing stops with its reason at the damage's offset; the DXF holds the records before
// it and ends as a whole DXF does. Records lie from offset 514; a LINE takes 36 bytes.
struct DamageCase {
  const char* what;
  std::string drawing;
  const char* reason;
  long long offset;
  const char* kinds;  // the ENTITIES written
};

TEST(Release140Records, DamagedDrawingsStopWithTheirReason) {
  const Bytes twoLines = Bytes().raw(line(0, 0, 1, 1)).raw(line(1, 1, 2, 2));
  const std::string whole = drawing140(twoLines, 2);
  const DamageCase cases[] = {
      {"cut inside a record", whole.substr(0, 560),
       "T.DWG ends at offset 560: 8 bytes needed at offset 554, inside the entity record at offset 550", 554, "LINE"},
      {"counted wrong", drawing140(twoLines, 2, 3),
       "T.DWG: the header at offset 40 counts 3 entity records, and the records from offset 514 to their end at offset "
       "586 are 2",
       40, "LINE,LINE"},
      {"a kind unknown", drawing140(Bytes().raw(line(0, 0, 1, 1)).raw(record(15, 1)), 2),
       "T.DWG: the entity record at offset 550 is of the unrecognised kind 15", 550, "LINE"},
      {"a layer beyond 127", drawing140(Bytes().raw(line(0, 0, 1, 1)).raw(record(2, 128, Bytes().f64(0).f64(0))), 2),
       "T.DWG: the entity record at offset 550 gives the layer 128, none of the layers 0 to 127", 550, "LINE"},
      {"a record past the records' end", drawing140(twoLines, 2).replace(0x24, 4, Bytes().i32(580).str()),
       "T.DWG: the entity record at offset 550 runs to offset 586, past the end of the entity records at offset 580 "
       "that the header gives",
       550, "LINE"},
      {"an INSERT of no block",
       drawing140(
           Bytes().raw(line(0, 0, 1, 1)).raw(record(14, 1, Bytes().counted("DOOR").f64(0).f64(0).f64(1).f64(1).f64(0))),
           2),
       "T.DWG: the INSERT record at offset 550 names the block DOOR, which no BLOCK record before it defines", 550,
       "LINE"},
      {"an ENDREP alone",
       drawing140(Bytes().raw(line(0, 0, 1, 1)).raw(record(6, 1, Bytes().i16(2).i16(2).f64(1).f64(1))), 2),
       "T.DWG: the ENDREP record at offset 550 has no REPEAT record before it", 550, "LINE"},
      {"an ENDREP of no column",
       drawing140(
           Bytes().raw(record(5, 1)).raw(line(0, 0, 1, 1)).raw(record(6, 1, Bytes().i16(0).i16(2).f64(1).f64(1))), 3),
       "T.DWG: the ENDREP record at offset 554 repeats its entities in 0 columns and 2 rows", 554, "LINE"},
      {"an ENDREP of too many copies",
       drawing140(
           Bytes().raw(record(5, 1)).raw(line(0, 0, 1, 1)).raw(record(6, 1, Bytes().i16(1000).i16(1000).f64(1).f64(1))),
           3),
       "T.DWG: the ENDREP record at offset 554 repeats 40 bytes of entity records 1000 x 1000 times, more than the DXF "
       "may hold",
       554, "LINE"},
      {"a block without ENDBLK",
       drawing140(Bytes().raw(record(12, 1, Bytes().counted("B").f64(0).f64(0))).raw(line(0, 0, 1, 1)), 2),
       "T.DWG: the block definition from offset 514 has no ENDBLK record", 514, ""},
      {"a block defined twice", drawing140(Bytes().raw(block("B")).raw(record(13, 1)).raw(block("B")), 3),
       "T.DWG: the BLOCK record at offset 541 defines the block B a second time", 541, ""},
      {"an ENDBLK alone", drawing140(Bytes().raw(line(0, 0, 1, 1)).raw(record(13, 1)), 2),
       "T.DWG: the ENDBLK record at offset 550 ends no block definition", 550, "LINE"},
      {"a BLOCK inside another", drawing140(Bytes().raw(block("B")).raw(block("C")), 2),
       "T.DWG: the BLOCK record at offset 537 lies inside the block definition from offset 514", 537, ""},
      {"a REPEAT without ENDREP", drawing140(Bytes().raw(record(5, 1)).raw(line(0, 0, 1, 1)), 2),
       "T.DWG: the REPEAT record at offset 514 has no ENDREP record", 514, "LINE"},
      {"a REPEAT inside another's", drawing140(Bytes().raw(record(5, 1)).raw(record(5, 1)), 2),
       "T.DWG: the REPEAT record at offset 518 lies among the entities that the REPEAT record at offset 514 repeats",
       518, ""},
      {"a text of a negative length",
       drawing140(Bytes().raw(line(0, 0, 1, 1)).raw(record(7, 1, Bytes().f64(0).f64(0).f64(1).f64(0).i16(-1))), 2),
       "T.DWG: the TEXT record at offset 550 gives a length of -1", 550, "LINE"},
      {"a name too long", drawing140(Bytes().raw(block(std::string(40, 'N'))), 1),
       "T.DWG: the BLOCK record at offset 514 gives a name of 40 bytes, longer than 32", 514, ""},
      {"a shape number beyond 255",
       drawing140(Bytes().raw(line(0, 0, 1, 1)).raw(record(4, 1, Bytes().f64(0).f64(0).f64(1).f64(0).i16(300))), 2),
       "T.DWG: the SHAPE record at offset 550 gives the shape number 300, none of 0 to 255", 550, "LINE"},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.what);
    const test::MemoryTranslation result = test::translateInMemory(c.drawing, OutputLevel::release12, "T.DWG");
    ASSERT_TRUE(result.stop);
    EXPECT_EQ(result.stop->reason(), c.reason);
    EXPECT_EQ(result.stop->offset(), c.offset);
    EXPECT_EQ(test::entityKinds(result.dxf), c.kinds);
    EXPECT_TRUE(result.dxf.ends_with("\r\n  0\r\nENDSEC\r\n  0\r\nEOF"));
  }
}

// A header cut short or damaged stops the run before anything is written.
TEST(Release140Records, DamagedHeaderStopsBeforeTheDxf) {
  const std::string whole = drawing140(Bytes().raw(line(0, 0, 1, 1)), 1);
  const std::vector<std::tuple<std::string, std::string, long long>> cases = {
      {whole.substr(0, 300),
       "T.DWG ends at offset 300, inside its Release 1.40 header of 514 bytes, before any entity record", 300},
      {std::string(whole).replace(0x24, 4, Bytes().i32(100).str()),
       "T.DWG: the header at offset 36 gives the entity records' end at offset 100, before their start at offset 514",
       0x24},
      {std::string(whole).replace(0xc4, 2, Bytes().i16(200).str()),
       "T.DWG: the header at offset 196 gives the current layer 200, none of the layers 0 to 127", 0xc4},
  };
  for (const auto& [drawing, reason, offset] : cases) {
    const test::MemoryTranslation result = test::translateInMemory(drawing, OutputLevel::release12, "T.DWG");
    ASSERT_TRUE(result.stop);
    EXPECT_EQ(result.stop->reason(), reason);
    EXPECT_EQ(result.stop->offset(), offset);
    EXPECT_EQ(result.dxf, "");
  }
}

// The converter reports a drawing shorter than its header by the header's end, however short: a
// Release 1.40 drawing has no 120-byte prologue.
TEST(Release140Records, ConverterReportsAHeaderCutShort) {
  test::ScratchDirectory scratch;
  test::writeFile(scratch.file("X.DWG"), drawing140(Bytes(), 0).substr(0, 100));
  const test::CommandResult result =
      test::runCommand(test::shellQuoted(MORVANE_CONVERT_BINARY) + " " + test::shellQuoted(scratch.file("X.DWG")));
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_TRUE(result.output.starts_with("failed     " + scratch.file("X.DWG") +
                                        " at offset 100: it ends at offset 100, inside its Release 1.40 header of "
                                        "514 bytes, before any entity record"))
      << result.output;
}

std::string requiredFolders() {
  for (const char* sub : {"ac1_40", "reference"})
    if (std::string missing = test::folderMissing(test::releasesFolder(sub)); !missing.empty()) return missing;
  return "";
}

std::vector<fs::path> drawings() {
  std::vector<fs::path> paths = test::drawingsBelow(test::releasesFolder("ac1_40"));
  paths.push_back(test::releasesFolder("reference/r1.4_entities.dwg"));
  return paths;
}

// The ENTITIES of the drawings that hold any, as their records hold them (read with the release's
// description, not by Morvane): erased records and those of block definitions aside (TMP_INS.DWG's
// INSERT lies in the block BLOCK), a LOAD
// record a STYLE entry, the entities between REPEAT and ENDREP copied columns x rows times.
const std::map<std::string, std::string> kEntityKinds = {
    {"entity__arc__ARC1.DWG", "ARC"},
    {"entity__block__BLOCK2.DWG", "INSERT"},
    {"entity__circle__CIRCLE1.DWG", "CIRCLE"},
    {"entity__circle__CIRCLE2.DWG", "CIRCLE"},
    {"entity__line__LINE1.DWG", "LINE"},
    {"entity__point__POINT1.DWG", "POINT"},
    {"entity__point__POINT2.DWG", "POINT"},
    {"entity__repeat__REPEAT1.DWG", "LINE,LINE,LINE"},  // 3 columns, 1 row
    {"entity__shape__SHAPE1.DWG", "SHAPE"},
    {"entity__solid__SOLID1.DWG", "SOLID"},
    {"entity__text__TEXT1.DWG", "TEXT"},
    {"entity__trace__TRACE1.DWG", "TRACE"},
    {"header__drawing__DRAWING.DWG", "LINE"},
    {"header__number_of_bytes__NOB2.DWG", "LINE"},
    {"header__number_of_bytes__NOB3.DWG", "CIRCLE"},
    {"header__text_size__TXTSIZE.DWG", "LINE,LINE,LINE"},
    {"header__trace_width__TRWIDTH1.DWG", "LINE,LINE,LINE"},
    {"header__view__VIEW1.DWG", "LINE"},
    // 3 columns and 2 rows of the point between REPEAT and ENDREP
    {"r1.4_entities.dwg", "POINT,LINE,ARC,CIRCLE,TEXT,TRACE,POINT,POINT,POINT,POINT,POINT,POINT,INSERT,SHAPE,SOLID"},
};

TEST(Release140Drawings, EveryDrawingTranslatesAtRelease12WithItsRecords) {
  MORVANE_REQUIRE(requiredFolders());
  EXPECT_EQ(test::drawingsBelow(test::releasesFolder("ac1_40")).size(), 80u);
  for (const fs::path& path : drawings()) {
    const std::string name = path.filename().string();
    SCOPED_TRACE(name);
    const test::MemoryTranslation result =
        test::translateInMemory(test::readFile(path.string()), OutputLevel::release12, name);
    ASSERT_FALSE(result.stop) << result.stop->reason();
    EXPECT_TRUE(result.observer.damages.empty()) << result.observer.damages.front().reason;
    const auto kinds = kEntityKinds.find(name);
    std::string expected = kinds == kEntityKinds.end() ? "" : kinds->second;
    // The 262 and 6040 lines of the drawings of many lines.
    if (name == "entity__line__LINE2.DWG" || name == "header__number_of_bytes__NOB4.DWG") {
      const std::size_t lines = name == "entity__line__LINE2.DWG" ? 262 : 6040;
      expected = "LINE";
      for (std::size_t i = 1; i < lines; ++i) expected += ",LINE";
    }
    EXPECT_EQ(test::entityKinds(result.dxf), expected);
    EXPECT_TRUE(result.dxf.starts_with("  0\r\nSECTION\r\n  2\r\nHEADER\r\n  9\r\n$ACADVER\r\n  1\r\nAC1009"));
    EXPECT_TRUE(result.dxf.ends_with("\r\n  0\r\nENDSEC\r\n  0\r\nEOF"));
  }
}

// The values that the suite asserts and a DXF carries. Not carried: the header's current colour
// (the colour of no entity: every entity takes its layer's), the counts of bytes and records, and
// the records erased (tmp_*). The layers' colours are the LAYER table's.
const AssertedValue kAsserted[] = {
    {"blank__BLANK", "VPORT#0", 41, "1.29454926624738"},  // aspect_ratio
    {"header__axis__AXIS_ON", "$AXISMODE", 70, "1"},
    {"header__axis__AXIS_0", "$AXISMODE", 70, "1"},
    {"header__axis__AXIS_0", "$AXISUNIT", 10, "0"},
    {"header__axis__AXIS_ON", "$AXISUNIT", 20, "0.25"},
    {"header__axis__AXIS_OFF", "$AXISMODE", 70, "0"},
    {"header__axis__AXIS_1", "$AXISUNIT", 10, "1"},
    {"header__axis__AXIS_BIG", "$AXISUNIT", 10, "123456789.1234"},
    {"header__axis__AXIS_BIG", "$AXISUNIT", 20, "0.25"},
    {"header__layer__LAYER127", "$CLAYER", 8, "127"},
    {"header__layer__LAYER2", "$CLAYER", 8, "2"},
    {"header__layer__COLOR127", "LAYER#1", 62, "127"},
    {"header__layer__COLOR1", "LAYER#1", 62, "1"},
    {"header__layer__LAYER1", "LAYER#3", 2, "3"},
    {"header__dim_arrowsize__DA2", "$DIMASZ", 40, "1.2345"},
    {"header__dim_text_outside_of_dimension__D1", "$DIMTOH", 70, "1"},
    {"header__dim_text_outside_of_dimension__D2", "$DIMTOH", 70, "0"},
    {"header__dim_text_within_dimension__D2", "$DIMTIH", 70, "0"},
    {"header__drawing__DRAWING", "$EXTMIN", 10, "1"},
    {"header__drawing__DRAWING", "$EXTMIN", 20, "2"},
    {"header__drawing__DRAWING", "$EXTMIN", 30, "0"},
    {"header__drawing__DRAWING", "$EXTMAX", 10, "3"},
    {"header__drawing__DRAWING", "$EXTMAX", 20, "4"},
    {"header__fill__FILL_OFF", "$FILLMODE", 70, "0"},
    {"header__fillet_radius__FILLET2", "$FILLETRAD", 40, "1.2345"},
    {"header__grid__GRID_ON", "$GRIDMODE", 70, "1"},
    {"header__grid__GRID_BIG", "$GRIDUNIT", 10, "123456789.1234"},
    {"header__base__BASE_X", "$INSBASE", 10, "123456789.1234"},
    {"header__base__BASE_Y", "$INSBASE", 20, "123456789.1234"},
    {"header__limits__LIM1", "$LIMMIN", 10, "-123456789.1234"},
    {"header__limits__LIM2", "$LIMMIN", 20, "-123456789.1234"},
    {"header__limits__LIM3", "$LIMMAX", 10, "123456789.1234"},
    {"header__limits__LIM4", "$LIMMAX", 20, "123456789.1234"},
    {"header__units__UNITS1", "$LUNITS", 70, "1"},
    {"header__units__UNITS4", "$LUNITS", 70, "4"},
    {"header__units__DEC8", "$LUPREC", 70, "8"},
    {"header__ortho__ORTHO_ON", "$ORTHOMODE", 70, "1"},
    {"header__regen__REGEN_ON", "$REGENMODE", 70, "1"},
    {"header__sketch_increment__SKETCH2", "$SKETCHINC", 40, "1.2345"},
    {"header__snap__SNAP_ON", "$SNAPMODE", 70, "1"},
    {"header__snap__SNAP_BIG", "$SNAPUNIT", 10, "123456789.1234"},
    {"header__snap__SNAP_BIG", "$SNAPUNIT", 20, "123456789.1234"},
    {"header__text_size__TXTSIZE", "$TEXTSIZE", 40, "0.2"},
    {"header__trace_width__TRWIDTH1", "$TRACEWID", 40, "0.05"},
    {"header__view__VIEW1", "$VIEWCTR", 20, "4.63481781376518"},
    {"header__view__VIEW2", "$VIEWCTR", 20, "95366620.9098977"},
    {"header__view__VIEW2", "$VIEWSIZE", 40, "190733241.819795"},
    {"entity__arc__ARC1", "ARC#0", 8, "1"},
    {"entity__arc__ARC1", "ARC#0", 40, "5"},
    {"entity__arc__ARC1", "ARC#0", 50, "216.869897645844"},  // 3.78509376238308 radians
    {"entity__arc__ARC1", "ARC#0", 51, "63.434948822922"},   // 1.10714871779409 radians
    {"entity__block__BLOCK2", "INSERT#0", 2, "POINT"},
    {"entity__block__BLOCK2", "INSERT#0", 10, "4"},
    {"entity__block__BLOCK2", "INSERT#0", 20, "4"},
    {"entity__circle__CIRCLE1", "CIRCLE#0", 40, "1"},
    {"entity__line__LINE1", "LINE#0", 11, "1"},
    {"entity__line__LINE2", "LINE#0", 10, "1.11740890688264"},
    {"entity__line__LINE2", "LINE#0", 21, "4.54736842105268"},
    {"entity__load__LOAD1", "STYLE#1", 3, "TXT.shx"},
    {"entity__point__POINT2", "POINT#0", 10, "1.1234"},
    {"entity__point__POINT2", "POINT#0", 20, "2.3456"},
    {"entity__repeat__REPEAT1", "LINE#2", 10, "2"},  // the third column, 1 apart
    {"entity__shape__SHAPE1", "SHAPE#0", 40, "2"},
    {"entity__shape__SHAPE1", "SHAPE#0", 50, "45"},
    {"entity__solid__SOLID1", "SOLID#0", 12, "2"},
    {"entity__solid__SOLID1", "SOLID#0", 21, "1"},
    {"entity__text__TEXT1", "TEXT#0", 1, "Foo"},
    {"entity__text__TEXT1", "TEXT#0", 40, "2.3758787847868"},
    {"entity__text__TEXT1", "TEXT#0", 50, "45"},
    {"entity__trace__TRACE1", "TRACE#0", 10, "0.292893218813453"},
    {"entity__trace__TRACE1", "TRACE#0", 23, "3.29289321881345"},
    {"header__base__BASE_X", "$INSBASE", 20, "0"},
    {"header__base__BASE_X", "$INSBASE", 30, "0"},
    {"header__base__BASE_Y", "$INSBASE", 10, "0"},
    {"header__dim_arrowsize__DA1", "$DIMASZ", 40, "0"},
    {"header__dim_text_within_dimension__D1", "$DIMTIH", 70, "1"},
    {"header__drawing__DRAWING", "$EXTMAX", 30, "0"},
    {"header__fill__FILL_ON", "$FILLMODE", 70, "1"},
    {"header__fillet_radius__FILLET1", "$FILLETRAD", 40, "0"},
    {"header__grid__GRID_OFF", "$GRIDMODE", 70, "0"},
    {"header__grid__GRID_ON", "$GRIDUNIT", 10, "0"},
    {"header__limits__LIM1", "$LIMMAX", 10, "12"},
    {"header__limits__LIM1", "$LIMMAX", 20, "9"},
    {"header__limits__LIM3", "$LIMMIN", 10, "-1"},
    {"header__limits__LIM3", "$LIMMIN", 20, "-1"},
    {"header__limits__LIM4", "$LIMMAX", 10, "0"},
    {"header__units__UNITS2", "$LUNITS", 70, "2"},
    {"header__units__UNITS3", "$LUNITS", 70, "3"},
    {"header__units__DEC0", "$LUPREC", 70, "0"},
    {"header__units__DEC1", "$LUPREC", 70, "1"},
    {"header__ortho__ORTHO_OF", "$ORTHOMODE", 70, "0"},
    {"header__sketch_increment__SKETCH1", "$SKETCHINC", 40, "0.1"},
    {"header__snap__SNAP_OFF", "$SNAPMODE", 70, "0"},
    {"header__snap__SNAP_ON", "$SNAPUNIT", 10, "1"},
    {"header__view__VIEW1", "$VIEWCTR", 10, "6"},
    {"header__view__VIEW1", "$VIEWSIZE", 40, "9.26963562753036"},
    {"header__view__VIEW2", "$VIEWCTR", 10, "0"},
    {"entity__arc__ARC1", "ARC#0", 10, "5"},
    {"entity__arc__ARC1", "ARC#0", 20, "5"},
    {"entity__block__BLOCK2", "INSERT#0", 41, nullptr},  // scales 1 and rotation 0, the DXF's defaults
    {"entity__block__BLOCK2", "INSERT#0", 42, nullptr},
    {"entity__block__BLOCK2", "INSERT#0", 50, nullptr},
    {"entity__circle__CIRCLE1", "CIRCLE#0", 10, "0"},
    {"entity__circle__CIRCLE1", "CIRCLE#0", 20, "0"},
    {"entity__line__LINE1", "LINE#0", 10, "0"},
    {"entity__line__LINE1", "LINE#0", 20, "0"},
    {"entity__line__LINE1", "LINE#0", 21, "1"},
    {"entity__line__LINE2", "LINE#0", 20, "3.49797570850207"},
    {"entity__line__LINE2", "LINE#0", 11, "3.69230769230774"},
    {"entity__point__POINT1", "POINT#0", 10, "3"},
    {"entity__point__POINT1", "POINT#0", 20, "4"},
    {"entity__repeat__REPEAT1", "LINE#1", 10, "1"},
    {"entity__shape__SHAPE1", "SHAPE#0", 10, "0"},
    {"entity__shape__SHAPE1", "SHAPE#0", 20, "0"},
    {"entity__solid__SOLID1", "SOLID#0", 10, "0"},
    {"entity__solid__SOLID1", "SOLID#0", 20, "0"},
    {"entity__solid__SOLID1", "SOLID#0", 11, "1"},
    {"entity__solid__SOLID1", "SOLID#0", 13, "2"},
    {"entity__solid__SOLID1", "SOLID#0", 23, "2"},
    {"entity__text__TEXT1", "TEXT#0", 10, "1"},
    {"entity__text__TEXT1", "TEXT#0", 20, "2"},
    {"entity__trace__TRACE1", "TRACE#0", 20, "2.70710678118655"},
    {"entity__trace__TRACE1", "TRACE#0", 11, "1.70710678118655"},
    {"entity__trace__TRACE1", "TRACE#0", 21, "1.29289321881345"},
    {"entity__trace__TRACE1", "TRACE#0", 12, "2.29289321881345"},
    {"entity__trace__TRACE1", "TRACE#0", 22, "4.70710678118655"},
    {"entity__trace__TRACE1", "TRACE#0", 13, "3.70710678118655"},
};

TEST(Release140Drawings, ValuesThatTheReleasesTestSuiteAsserts) {
  MORVANE_REQUIRE(requiredFolders());
  test::expectAssertedValues(kAsserted, "ac1_40", OutputLevel::release12);
  // The block definition, which BLOCK1.DWG's first record begins: POINT at 1, 1.
  const std::vector<test::DxfEntity> blocks = test::sectionEntities(
      test::translateInMemory(test::readFile(test::releasesFolder("ac1_40/entity__block__BLOCK1.DWG").string()),
                              OutputLevel::release12)
          .dxf,
      "BLOCKS");
  ASSERT_FALSE(blocks.empty());
  EXPECT_EQ(blocks[0].type, "BLOCK");
  EXPECT_EQ(blocks[0].groups, (std::vector<std::pair<int, std::string>>{
                                  {8, "1"}, {2, "POINT"}, {70, "0"}, {10, "1.0"}, {20, "1.0"}, {30, "0.0"}}));
}

// The listing that the CAD program wrote of r1.4_entities (its ".dxf", which is no DXF): a keyword
// and its layer ("POINT,1"), then a line of values and, for TEXT, BLOCK, INSERT and LOAD, a line of
// the text or name. Each header item and entity of the listing is in the Release 12 DXF with its
// values to 1e-6 (the listing has six decimals), an absent group 41, 42 or 50 standing for the
// DXF's default, and for these named differences: LAYERC's colour 0 of layer 0, written 7; the
// SHAPE's number (131), whose name the DXF gives instead (dip14 without the shape file ES); the
// BLOCK, ENDBLK and LOAD, which are the BLOCKS section's and the STYLE table's; the REPEAT and
// ENDREP, for which the DXF holds the copies.
struct ListedItem {
  std::string keyword;
  std::vector<std::string> values;
  std::string text;
};
std::vector<ListedItem> listing(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(test::withoutCarriageReturns(text));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::vector<ListedItem> items;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    if (!lines[i].ends_with(",1") || lines[i].starts_with(",")) continue;
    ListedItem item{lines[i].substr(0, lines[i].size() - 2), {}, ""};
    const bool noValues = item.keyword == "REPEAT" || item.keyword == "ENDBLK" || item.keyword == "LOAD";
    // A TRACE's and a SOLID's corners take two lines.
    const int valueLines = noValues ? 0 : item.keyword == "TRACE" || item.keyword == "SOLID" ? 2 : 1;
    for (int line = 0; line < valueLines; ++line) {
      std::istringstream values(lines[++i]);
      for (std::string value; std::getline(values, value, ',');) item.values.push_back(value);
    }
    if (item.keyword == "TEXT" || item.keyword == "BLOCK" || item.keyword == "INSERT" || item.keyword == "LOAD")
      item.text = lines[++i];
    items.push_back(item);
  }
  return items;
}

// The groups of the listing's values of each entity kind, in order; 0: not carried.
const std::map<std::string, std::vector<int>> kListedGroups = {
    {"POINT", {10, 20}},
    {"LINE", {10, 20, 11, 21}},
    {"ARC", {10, 20, 40, 50, 51}},
    {"CIRCLE", {10, 20, 40}},
    {"TEXT", {10, 20, 40, 50}},
    {"TRACE", {10, 20, 11, 21, 12, 22, 13, 23}},
    {"SOLID", {10, 20, 11, 21, 12, 22, 13, 23}},
    {"INSERT", {10, 20, 41, 42, 50}},
    {"SHAPE", {10, 20, 40, 50, 0}},
    {"BLOCK", {10, 20}},
};

// Expects `ours` to be the listing's `item`, moved by dx, dy.
void expectListed(const test::DxfEntity& ours, const ListedItem& item, double dx = 0, double dy = 0) {
  SCOPED_TRACE(item.keyword);
  ASSERT_EQ(ours.type, item.keyword);
  const std::vector<int>& codes = kListedGroups.at(item.keyword);
  ASSERT_EQ(codes.size(), item.values.size());
  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (codes[i] == 0) continue;
    std::string value = "absent";
    for (const auto& [code, ours] : ours.groups)
      if (code == codes[i]) value = ours;
    if (value == "absent") value = codes[i] == 50 ? "0" : "1";
    const double shift = codes[i] >= 10 && codes[i] <= 18 ? dx : codes[i] >= 20 && codes[i] <= 28 ? dy : 0;
    EXPECT_TRUE(test::sameValue(std::to_string(std::stod(value) - shift), item.values[i]))
        << codes[i] << ": " << value << ", the listing " << item.values[i];
  }
  if (item.keyword == "TEXT" || item.keyword == "INSERT" || item.keyword == "BLOCK") {
    bool named = false;
    for (const auto& [code, value] : ours.groups)
      named |= code == (item.keyword == "TEXT" ? 1 : 2) && value == item.text;
    EXPECT_TRUE(named) << item.text;
  }
}

TEST(Release140Reference, AgreesWithTheCadProgramsListing) {
  MORVANE_REQUIRE(requiredFolders());
  const fs::path folder = test::releasesFolder("reference");
  const test::MemoryTranslation ours =
      test::translateInMemory(test::readFile((folder / "r1.4_entities.dwg").string()), OutputLevel::release12);
  ASSERT_FALSE(ours.stop);
  const std::vector<ListedItem> items = listing(test::readFile((folder / "r1.4_entities.dxf").string()));
  const auto header = [&](const std::string& variable, int code) {
    const auto groups = test::groupsAt(ours.dxf, variable);
    for (const auto& [myCode, value] : groups)
      if (myCode == code) return value;
    return std::string("absent");
  };
  const std::map<std::string, std::vector<std::pair<std::string, int>>> headerItems = {
      {"EXTENTS", {{"$EXTMIN", 10}, {"$EXTMAX", 10}, {"$EXTMIN", 20}, {"$EXTMAX", 20}}},
      {"LIMITS", {{"$LIMMIN", 10}, {"$LIMMAX", 10}, {"$LIMMIN", 20}, {"$LIMMAX", 20}}},
      {"BASE", {{"$INSBASE", 10}, {"$INSBASE", 20}}},
      {"DWGVIEW", {{"$VIEWCTR", 10}, {"$VIEWCTR", 20}, {"$VIEWSIZE", 40}}},
      {"MODERES", {{"$SNAPMODE", 70}, {"$SNAPUNIT", 10}}},
      {"MODEGRID", {{"$GRIDMODE", 70}, {"$GRIDUNIT", 10}}},
      {"MODEORTHO", {{"$ORTHOMODE", 70}}},
      {"MODEFILL", {{"$FILLMODE", 70}}},
      {"TXTSIZE", {{"$TEXTSIZE", 40}}},
      {"TRACEWID", {{"$TRACEWID", 40}}},
      {"LAYER", {{"$CLAYER", 8}}},
  };
  const std::vector<test::DxfEntity> entities = test::sectionEntities(ours.dxf, "ENTITIES");
  const std::vector<test::DxfEntity> blocks = test::sectionEntities(ours.dxf, "BLOCKS");
  std::size_t entity = 0, block = 0, repeatFrom = 0;
  bool inBlock = false;
  std::size_t checked = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const ListedItem& item = items[i];
    SCOPED_TRACE(std::to_string(i) + " " + item.keyword);
    if (const auto found = headerItems.find(item.keyword); found != headerItems.end()) {
      ASSERT_EQ(found->second.size(), item.values.size());
      for (std::size_t v = 0; v < item.values.size(); ++v)
        EXPECT_TRUE(test::sameValue(header(found->second[v].first, found->second[v].second), item.values[v]))
            << found->second[v].first;
    } else if (item.keyword == "LAYERC") {
      EXPECT_EQ(test::groupsAt(ours.dxf, "LAYER#1")[0].second, "1");
      EXPECT_TRUE(test::sameValue(test::groupsAt(ours.dxf, "LAYER#1")[2].second, item.values[1]));  // 15
      EXPECT_EQ(item.values[0], "0");  // layer 0's, written 7
    } else if (item.keyword == "BLOCK") {
      inBlock = true;
      expectListed(blocks[block++], item);
    } else if (item.keyword == "ENDBLK") {
      inBlock = false;
      EXPECT_EQ(blocks[block++].type, "ENDBLK");
    } else if (item.keyword == "LOAD") {
      const auto style = test::groupsAt(ours.dxf, "STYLE#1");
      EXPECT_NE(std::find(style.begin(), style.end(), std::pair<int, std::string>{3, item.text + ".shx"}), style.end());
    } else if (item.keyword == "REPEAT") {
      repeatFrom = i + 1;
    } else if (item.keyword == "ENDREP") {
      const int columns = std::stoi(item.values[0]), rows = std::stoi(item.values[1]);
      for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
          for (std::size_t r = repeatFrom; r < i && (row != 0 || column != 0); ++r)
            expectListed(entities[entity++], items[r], column * std::stod(item.values[2]),
                         row * std::stod(item.values[3]));
    } else {
      expectListed(inBlock ? blocks[block++] : entities[entity++], item);
    }
    ++checked;
  }
  EXPECT_EQ(checked, 28u);  // 12 header items, the 16 records but the erased LINE
  EXPECT_EQ(entity, entities.size());
  EXPECT_EQ(block, blocks.size());
}

// The converter draws the pictures of the release's drawings, reads each DXF back and catalogues
// them.
TEST(Release140Drawings, PicturesVerifyAndCatalogue) {
  MORVANE_REQUIRE(requiredFolders());
  EXPECT_EQ(
      test::picturesOfVerifiedCatalogue(MORVANE_CONVERT_BINARY, {test::releasesFolder("ac1_40"),
                                                                 test::releasesFolder("reference/r1.4_entities.dwg")}),
      81u);
}

// Every drawing's DXF loads in ezdxf without an audit finding of the file's own.
TEST(Release140Drawings, EzdxfLoadsEveryDxf) {
  MORVANE_REQUIRE(requiredFolders());
  MORVANE_REQUIRE(test::pythonMissing(true));
  test::expectEzdxfLoadsAtRelease12(drawings());
}

}  // namespace
}  // namespace morvane
