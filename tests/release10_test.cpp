// Release 10 drawings (AC1006): the fields that the release adds to an entity record, its UCS and
// VPORT tables, at the Release 10 and Release 12 levels against their literal DXF text; the
// drawings of ../shared/releases/ac1006 and the reference ones, their records and the values
// that the release's public test suite asserts; the reference drawings against the CAD
// program's own export; and every DXF read by ezdxf, a reader written elsewhere.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/asserted_values.h"
#include "support/cad_export.h"
#include "support/corpus.h"
#include "support/drawing_builder.h"
#include "support/dxf_entities.h"
#include "support/entity_run.h"
#include "support/python_check.h"
#include "support/scratch_directory.h"
#include "support/translate_in_memory.h"
#include "translate/translate_drawing.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;
using test::AssertedValue;
using test::Bytes;
using test::Common;
using test::DrawingBuilder;
using test::entityKinds;
using test::entityRecord;

constexpr double kPi = 3.141592653589793;

Bytes reals(std::initializer_list<double> values) {
  Bytes bytes;
  for (double value : values) bytes.f64(value);
  return bytes;
}

// The DXF of a Release 10 drawing whose entity section holds `records`, translated at `level` as
// the ENTITIES section with the test names registered, without its "\nENDSEC".
std::string release10Records(const Bytes& records, OutputLevel level, test::RecordingObserver* damages = nullptr) {
  test::EntityRun entityRun(DrawingBuilder("AC1006").entities(records).build());
  test::registerTestNames(entityRun.run);
  entityRun.run.level = level;
  entityRun.run.dxf.setValueForm({true, nullptr});
  entityRun.translateSection();
  if (damages) damages->damages = entityRun.observer.damages;
  std::string dxf = entityRun.dxf();
  if (dxf.ends_with("\nENDSEC")) dxf.resize(dxf.size() - 7);
  return dxf;
}

struct RecordCase {
  const char* name;
  Bytes record;
  std::string release10;
  std::string release12;  // empty: as at Release 10
};

TEST(Release10Records, FieldsThatTheReleaseAdds) {
  const std::vector<RecordCase> cases = {
      {"LINE: a handle, a Z for each end, an extrusion",
       entityRecord(1, 1, 0x01, reals({1, 2, 3, 4, 5, 6, 0, 0, -1}), Common{.handle = std::string("\x00\x12\x34", 3)}),
       "\nLINE\n  5\n1234\n  8\nWALLS\n 10\n1.0\n 20\n2.0\n 30\n3.0\n 11\n4.0\n 21\n5.0\n 31\n6.0"
       "\n210\n0.0\n220\n0.0\n230\n-1.0\n  0",
       ""},
      {"LINE: the flag of a two-dimensional line, no elevation field",
       entityRecord(1, 1, 0, reals({1, 2, 3, 4}), Common{.colour = 3, .flat = true}),
       "\nLINE\n  8\nWALLS\n 62\n     3\n 10\n1.0\n 20\n2.0\n 30\n0.0\n 11\n3.0\n 21\n4.0\n 31\n0.0\n  0", ""},
      {"POINT: its Z, the thickness",
       entityRecord(2, 1, 0, reals({1, 2, 3}), Common{.hasThickness = true, .thickness = 2}),
       "\nPOINT\n  8\nWALLS\n 39\n2.0\n 10\n1.0\n 20\n2.0\n 30\n3.0\n  0", ""},
      {"CIRCLE: the elevation as Z; the extrusion 0,0,1 is not written",
       entityRecord(3, 1, 0x01, reals({1, 2, 0.5, 0, 0, 1}), Common{.hasElevation = true, .elevation = 1.5}),
       "\nCIRCLE\n  8\nWALLS\n 10\n1.0\n 20\n2.0\n 30\n1.5\n 40\n0.5\n  0", ""},
      {"ARC: an extrusion", entityRecord(8, 1, 0x01, reals({1, 2, 3, kPi / 2, kPi, 0.6, 0, 0.8})),
       "\nARC\n  8\nWALLS\n 10\n1.0\n 20\n2.0\n 30\n0.0\n 40\n3.0\n 50\n90.0\n "
       "51\n180.0\n210\n0.6\n220\n0.0\n230\n0.8\n  0",
       ""},
      {"3DLINE: its ends always with their Z, an extrusion; a LINE at Release 12",
       entityRecord(21, 1, 0x01, reals({1, 2, 3, 4, 5, 6, 1, 0, 0})),
       "\n3DLINE\n  8\nWALLS\n 10\n1.0\n 20\n2.0\n 30\n3.0\n 11\n4.0\n 21\n5.0\n "
       "31\n6.0\n210\n1.0\n220\n0.0\n230\n0.0\n  0",
       "\nLINE\n  8\nWALLS\n 10\n1.0\n 20\n2.0\n 30\n3.0\n 11\n4.0\n 21\n5.0\n 31\n6.0\n210\n1.0\n220\n0.0\n230\n0.0\n "
       " 0"},
      {"3DFACE: a Z for each corner, the invisible edges",
       entityRecord(22, 1, 0x01, reals({0, 0, 1, 1, 0, 2, 1, 1, 3, 0, 1, 4}).u16(5)),
       "\n3DFACE\n  8\nWALLS\n 10\n0.0\n 20\n0.0\n 30\n1.0\n 11\n1.0\n 21\n0.0\n 31\n2.0\n 12\n1.0\n 22\n1.0\n 32\n3.0"
       "\n 13\n0.0\n 23\n1.0\n 33\n4.0\n 70\n     5\n  0",
       ""},
      {"3DFACE: two-dimensional", entityRecord(22, 1, 0, reals({0, 0, 1, 0, 1, 1, 0, 1}), Common{.flat = true}),
       "\n3DFACE\n  8\nWALLS\n 10\n0.0\n 20\n0.0\n 30\n0.0\n 11\n1.0\n 21\n0.0\n 31\n0.0\n 12\n1.0\n 22\n1.0\n 32\n0.0"
       "\n 13\n0.0\n 23\n1.0\n 33\n0.0\n  0",
       ""},
      {"INSERT: an extrusion behind the scale (option bit 8)",
       entityRecord(14, 1, 0x101, Bytes().u8(4).u8(0).raw(reals({1, 2, 2, 0, 0, -1}))),
       "\nINSERT\n  8\nWALLS\n  2\nDOOR\n 10\n1.0\n 20\n2.0\n 30\n0.0\n 41\n2.0\n210\n0.0\n220\n0.0\n230\n-1.0\n  0",
       ""},
      {"POLYLINE: a mesh's flags, extrusion and vertex counts",
       entityRecord(19, 1, 0x39, Bytes().u8(16).raw(reals({0, 0, -1})).u16(3).u16(4)),
       "\nPOLYLINE\n  8\nWALLS\n 66\n     1\n 10\n0.0\n 20\n0.0\n 30\n0.0\n 70\n    16\n210\n0.0\n220\n0.0\n230\n-1.0"
       "\n 71\n     3\n 72\n     4\n  0",
       ""},
      {"DIMENSION: its points of definition with their own Z",
       entityRecord(23, 1, 0x18, Bytes().u16(4).raw(reals({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}))),
       "\nDIMENSION\n  8\nWALLS\n  2\nDOOR\n 10\n1.0\n 20\n2.0\n 30\n3.0\n 11\n4.0\n 21\n5.0\n 31\n0.0"
       "\n 13\n6.0\n 23\n7.0\n 33\n8.0\n 14\n9.0\n 24\n10.0\n 34\n11.0\n  0",
       ""},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(release10Records(c.record, OutputLevel::release10), c.release10);
    EXPECT_EQ(release10Records(c.record, OutputLevel::release12), c.release12.empty() ? c.release10 : c.release12);
  }
}

// The drawing is right where its record's length and the fields that the record announces
// disagree: the walk goes on where the length says, and reports the damage.
TEST(Release10Records, RecordLongerThanItsFieldsIsAWarningAndTheWalkGoesOnByItsLength) {
  test::RecordingObserver damages;
  const Bytes records = Bytes()
                            .raw(entityRecord(1, 1, 0, reals({1, 2, 3, 4}).u32(0).u32(0), Common{.flat = true}))
                            .raw(entityRecord(2, 1, 0, reals({5, 6}), Common{.flat = true}));
  EXPECT_EQ(release10Records(records, OutputLevel::release10, &damages),
            "\nLINE\n  8\nWALLS\n 10\n1.0\n 20\n2.0\n 30\n0.0\n 11\n3.0\n 21\n4.0\n 31\n0.0\n  0"
            "\nPOINT\n  8\nWALLS\n 10\n5.0\n 20\n6.0\n 30\n0.0\n  0");
  ASSERT_EQ(damages.damages.size(), 1u);
  EXPECT_EQ(damages.damages[0].reason,
            "the entity record of kind 1 holds 48 bytes, its fields 40; the walk goes on where its length says");
  EXPECT_EQ(damages.damages[0].offset, 1298);
}

// The VPORT table of a built drawing, its deleted entry left out, and its UCS table, at both
// levels; the current UCS is the drawing's first.
TEST(Release10Tables, VportAndUcsEntriesAsTheDrawingHoldsThem) {
  const Bytes vport = Bytes()
                          .field("*ACTIVE", 32)
                          .raw(reals({0, 0, 1, 1, 0, 0, 0, 0, 0, 1, kPi, 10, 7, 4.5, 1.5, 50, 0, 0}))
                          .u16(0)
                          .u16(100)
                          .u16(1)
                          .u16(0)
                          .u16(0)
                          .u16(1)
                          .u16(0)
                          .u16(0)
                          .raw(reals({0, 0, 0, 1, 1, 0.5, 0.5}));
  const Bytes ucs = Bytes().u8(0).field("FRONT", 32).raw(reals({1, 2, 3, 1, 0, 0, 0, 0, 1}));
  DrawingBuilder builder("AC1006");
  builder.vports(249, {Bytes().u8(0x80).raw(vport), Bytes().u8(0).raw(vport)}).ucs(105, {ucs});
  builder.headerAt(1296, Bytes().u16(0));
  const std::string drawing = builder.build();
  for (const OutputLevel level : {OutputLevel::release10, OutputLevel::release12}) {
    SCOPED_TRACE(static_cast<int>(level));
    const test::MemoryTranslation result = test::translateInMemory(drawing, level);
    ASSERT_FALSE(result.stop) << result.stop->reason();
    const std::string dxf = test::withoutCarriageReturns(result.dxf);
    EXPECT_NE(dxf.find("\n  9\n$UCSNAME\n  2\nFRONT\n"), std::string::npos);
    EXPECT_NE(
        dxf.find(
            "\n  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nVPORT\n 70\n     2\n  0\nVPORT\n  2\n*ACTIVE\n 70\n     0"
            "\n 10\n0.0\n 20\n0.0\n 11\n1.0\n 21\n1.0\n 12\n7.0\n 22\n4.5\n 13\n0.0\n 23\n0.0\n 14\n1.0\n 24\n1.0"
            "\n 15\n0.5\n 25\n0.5\n 16\n0.0\n 26\n0.0\n 36\n1.0\n 17\n0.0\n 27\n0.0\n 37\n0.0\n 40\n10.0\n 41\n1.5"
            "\n 42\n50.0\n 43\n0.0\n 44\n0.0\n 50\n0.0\n 51\n180.0\n 71\n     0\n 72\n   100\n 73\n     1"
            "\n 74\n     0\n 75\n     0\n 76\n     1\n 77\n     0\n 78\n     0\n  0\nENDTAB\n  0\nTABLE\n  2\nLTYPE"),
        std::string::npos)
        << dxf;
    // Release 12 has the APPID and DIMSTYLE tables behind it.
    const std::string behind = level == OutputLevel::release10 ? "ENDSEC" : "TABLE\n  2\nAPPID";
    EXPECT_NE(
        dxf.find(
            "\n  0\nENDTAB\n  0\nTABLE\n  2\nUCS\n 70\n     1\n  0\nUCS\n  2\nFRONT\n 70\n     0\n 10\n1.0"
            "\n 20\n2.0\n 30\n3.0\n 11\n1.0\n 21\n0.0\n 31\n0.0\n 12\n0.0\n 22\n0.0\n 32\n1.0\n  0\nENDTAB\n  0\n" +
            behind),
        std::string::npos)
        << dxf;
  }
}

// A drawing of the long header whose APPID table holds 16384 entries of 0 bytes, one over the
// other: the entries stop the run once together they have read more than the file holds, as
// those of the other tables do.
TEST(Release10Tables, OverlappingAppidEntriesStopOnceTheyHaveReadTheFile) {
  DrawingBuilder builder("AC1006");
  builder.patch(17, Bytes().u16(160)).patch(1298, Bytes().u16(0).u16(16384).u16(0).u32(1000).u16(0));
  const std::string drawing = builder.build();
  ASSERT_EQ(drawing.size(), 1310u);
  const test::MemoryTranslation result = test::translateInMemory(drawing, OutputLevel::release12, "T.DWG");
  ASSERT_TRUE(result.stop);
  EXPECT_EQ(result.stop->reason(),
            "T.DWG: the APPID table's entries have read 1320 bytes by the end of entry 39 at offset 1000, more than "
            "the 1310 bytes of the file: entries of 0 bytes overlap");
  EXPECT_TRUE(result.dxf.ends_with("\r\n  0\r\nENDTAB\r\n  0\r\nENDSEC\r\n  0\r\nEOF"));
}

// The ENTITIES of each drawing, by kind, as its records hold them (jumps followed, deleted
// records left out): read from the drawings with the release's description, not by Morvane.
struct DrawingRecords {
  const char* file;
  const char* kinds;
};
const DrawingRecords kDrawings[] = {
    {"ac1006/blank__BLANK.DWG", ""},
    {"ac1006/entity__3dface__3DFACE1.DWG", "3DFACE"},
    {"ac1006/entity__3dface__3DFACE2.DWG", "3DFACE"},
    {"ac1006/entity__3dline__3DLINE1.DWG", "3DLINE"},
    {"ac1006/entity__arc__ARC1.DWG", "ARC"},
    {"ac1006/entity__circle__CIRCLE1.DWG", "CIRCLE"},
    {"ac1006/entity__circle__CIRCLE2.DWG", "CIRCLE"},
    {"ac1006/entity__dim__DIM1.DWG", "LINE,DIMENSION"},
    {"ac1006/entity__insert__INSERT1.DWG", "INSERT"},
    {"ac1006/entity__insert__INSERT2.DWG", "INSERT"},
    {"ac1006/entity__jump__JUMP1.DWG", "POLYLINE,VERTEX,VERTEX,VERTEX,VERTEX,VERTEX,SEQEND"},
    {"ac1006/entity__line__LINE1.DWG", "LINE"},
    {"ac1006/entity__line__LINE2.DWG", "LINE"},
    {"ac1006/entity__point__POINT1.DWG", "POINT"},
    {"ac1006/entity__polyline__PL1.DWG", "POLYLINE,VERTEX,VERTEX,SEQEND"},
    {"ac1006/entity__seqend__PL1.DWG", "POLYLINE,VERTEX,VERTEX,SEQEND"},
    {"ac1006/entity__shape__SHAPE1.DWG", "SHAPE"},
    {"ac1006/entity__solid__SOLID1.DWG", "SOLID"},
    {"ac1006/entity__text__TEXT1.DWG", "TEXT"},
    {"ac1006/entity__vertex__PL1.DWG", "POLYLINE,VERTEX,VERTEX,SEQEND"},
    {"ac1006/header__dim_arrowhead_block1__DAB11.DWG", ""},
    {"ac1006/header__dim_arrowhead_block1__DAB12.DWG", ""},
    {"ac1006/header__dim_arrowhead_block2__DAB21.DWG", ""},
    {"ac1006/header__dim_arrowhead_block2__DAB22.DWG", ""},
    {"ac1006/header__dim_arrowhead_blocks_control__DS1.DWG", ""},
    {"ac1006/header__dim_arrowhead_suppress__DAS1.DWG", ""},
    {"ac1006/header__dim_text_between_ext_lines__DTBEL1.DWG", ""},
    {"ac1006/header__dim_text_vertical_position_size__DTVPS1.DWG", ""},
    {"ac1006/header__dim_tofl__DIMTOFL1.DWG", ""},
    {"ac1006/header__handseed__HS1.DWG", ""},
    {"ac1006/header__handseed__HS2.DWG", "LINE"},
    {"ac1006/header__surftype__ST1.DWG", ""},
    {"reference/r10_entities.dwg",
     "POINT,LINE,ARC,CIRCLE,TEXT,TRACE,INSERT,SHAPE,SOLID,ATTDEF,INSERT,ATTRIB,SEQEND,POLYLINE,VERTEX,VERTEX,VERTEX,"
     "SEQEND,POLYLINE,VERTEX,VERTEX,VERTEX,SEQEND,DIMENSION,3DLINE,3DFACE"},
    {"reference/r10_tmp_line.dwg", "INSERT"},
};

std::string requiredFolders() {
  for (const char* sub : {"ac1006", "reference"})
    if (std::string missing = test::folderMissing(test::releasesFolder(sub)); !missing.empty()) return missing;
  return "";
}

TEST(Release10Drawings, EveryDrawingTranslatesAtBothLevelsWithItsRecords) {
  MORVANE_REQUIRE(requiredFolders());
  EXPECT_EQ(test::drawingsBelow(test::releasesFolder("ac1006")).size(), 32u);
  for (const DrawingRecords& d : kDrawings) {
    const std::string drawing = test::readFile(test::releasesFolder(d.file).string());
    for (const OutputLevel level : {OutputLevel::release10, OutputLevel::release12}) {
      SCOPED_TRACE(std::string(d.file) + " at level " + std::to_string(static_cast<int>(level)));
      const test::MemoryTranslation result = test::translateInMemory(drawing, level, d.file);
      ASSERT_FALSE(result.stop) << result.stop->reason();
      EXPECT_TRUE(result.observer.damages.empty()) << result.observer.damages.front().reason;
      std::string kinds = d.kinds;
      if (level == OutputLevel::release12)
        for (std::size_t at; (at = kinds.find("3DLINE")) != std::string::npos;) kinds.replace(at, 6, "LINE");
      EXPECT_EQ(entityKinds(result.dxf), kinds);
      const std::string acadver = level == OutputLevel::release10 ? "AC1006" : "AC1009";
      EXPECT_TRUE(result.dxf.starts_with("  0\r\nSECTION\r\n  2\r\nHEADER\r\n  9\r\n$ACADVER\r\n  1\r\n" + acadver));
      EXPECT_TRUE(result.dxf.ends_with("\r\n  0\r\nENDSEC\r\n  0\r\nEOF"));
    }
  }
}

// The values that the release's public test suite asserts, at both levels; a "+" marks a
// variable that only Release 12 writes.
const AssertedValue kAsserted[] = {
    {"blank__BLANK", "$ANGBASE", 50, "0"},
    {"blank__BLANK", "$ANGDIR", 70, "0"},
    {"blank__BLANK", "$AUPREC", 70, "0"},
    {"blank__BLANK", "$ATTDIA", 70, "0"},
    {"blank__BLANK", "$ATTREQ", 70, "1"},
    {"blank__BLANK", "$ATTMODE", 70, "1"},
    {"blank__BLANK", "$AXISMODE", 70, "0"},
    {"blank__BLANK", "$AXISUNIT", 10, "0"},
    {"blank__BLANK", "$AXISUNIT", 20, "0"},
    {"blank__BLANK", "$BLIPMODE", 70, "1"},
    {"blank__BLANK", "$CHAMFERA", 40, "0"},
    {"blank__BLANK", "$CHAMFERB", 40, "0"},
    {"blank__BLANK", "$COORDS", 70, "0"},
    {"blank__BLANK", "$TDCREATE", 40, "2459464.8728919"},
    {"blank__BLANK", "$CECOLOR", 62, "256"},
    {"blank__BLANK", "$CLAYER", 8, "0"},
    {"blank__BLANK", "$CELTYPE", 6, "BYLAYER"},
    {"blank__BLANK", "$DIMALT", 70, "0"},
    {"blank__BLANK", "$DIMALTD", 70, "2"},
    {"blank__BLANK", "$DIMALTF", 40, "25.4"},
    {"blank__BLANK", "$DIMAPOST", 1, ""},
    {"blank__BLANK", "$DIMBLK", 1, ""},
    {"blank__BLANK", "$DIMBLK1", 1, ""},
    {"header__dim_arrowhead_block1__DAB11", "$DIMBLK1", 1, "DIM"},
    {"header__dim_arrowhead_block1__DAB12", "$DIMBLK1", 1, "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"},
    {"blank__BLANK", "$DIMBLK2", 1, ""},
    {"header__dim_arrowhead_block2__DAB21", "$DIMBLK2", 1, "DIM"},
    {"header__dim_arrowhead_block2__DAB22", "$DIMBLK2", 1, "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"},
    {"blank__BLANK", "$DIMSAH", 70, "0"},
    {"header__dim_arrowhead_blocks_control__DS1", "$DIMSAH", 70, "1"},
    {"blank__BLANK", "$DIMASZ", 40, "0.18"},
    {"blank__BLANK", "$DIMSOXD", 70, "0"},
    {"header__dim_arrowhead_suppress__DAS1", "$DIMSOXD", 70, "1"},
    {"blank__BLANK", "$DIMASO", 70, "1"},
    {"blank__BLANK", "$DIMDLI", 40, "0.38"},
    {"blank__BLANK", "$DIMCEN", 40, "0.09"},
    {"blank__BLANK", "$DIMEXE", 40, "0.18"},
    {"blank__BLANK", "$DIMDLE", 40, "0"},
    {"blank__BLANK", "$DIMSE1", 70, "0"},
    {"blank__BLANK", "$DIMEXO", 40, "0.0625"},
    {"blank__BLANK", "$DIMSE2", 70, "0"},
    {"blank__BLANK", "$DIMLIM", 70, "0"},
    {"blank__BLANK", "$DIMLFAC", 40, "1"},
    {"blank__BLANK", "$DIMTP", 40, "0"},
    {"blank__BLANK", "$DIMPOST", 1, ""},
    {"blank__BLANK", "$DIMTM", 40, "0"},
    {"blank__BLANK", "$DIMTSZ", 40, "0"},
    {"blank__BLANK", "$DIMRND", 40, "0"},
    {"blank__BLANK", "$DIMSCALE", 40, "1"},
    {"blank__BLANK", "$DIMSHO", 70, "0"},
    {"blank__BLANK", "$DIMZIN", 70, "0"},
    {"blank__BLANK", "$DIMTIX", 70, "0"},
    {"header__dim_text_between_ext_lines__DTBEL1", "$DIMTIX", 70, "1"},
    {"blank__BLANK", "$DIMTIH", 70, "1"},
    {"blank__BLANK", "$DIMTOH", 70, "1"},
    {"blank__BLANK", "$DIMTXT", 40, "0.18"},
    {"blank__BLANK", "$DIMTAD", 70, "0"},
    {"blank__BLANK", "$DIMTVP", 40, "0"},
    {"header__dim_text_vertical_position_size__DTVPS1", "$DIMTVP", 40, "1.2345"},
    {"blank__BLANK", "$DIMTOFL", 70, "0"},
    {"header__dim_tofl__DIMTOFL1", "$DIMTOFL", 70, "1"},
    {"blank__BLANK", "$DIMTOL", 70, "0"},
    {"blank__BLANK", "$DRAGMODE", 70, "2"},
    {"blank__BLANK", "$EXTMIN", 10, "1e+20"},
    {"blank__BLANK", "$EXTMIN", 20, "1e+20"},
    {"blank__BLANK", "$EXTMIN", 30, "1e+20", 0, "+$EXTMIN"},
    {"blank__BLANK", "$EXTMAX", 10, "-1e+20"},
    {"blank__BLANK", "$EXTMAX", 20, "-1e+20"},
    {"blank__BLANK", "$EXTMAX", 30, "-1e+20", 0, "+$EXTMAX"},
    {"blank__BLANK", "$ELEVATION", 40, "0"},
    {"blank__BLANK", "$FASTZOOM", 70, "1", 0, "+$FASTZOOM"},
    {"blank__BLANK", "$FILLMODE", 70, "1"},
    {"blank__BLANK", "$FILLETRAD", 40, "0"},
    {"blank__BLANK", "$FLATLAND", 70, "0"},
    {"blank__BLANK", "$GRIDMODE", 70, "0", 0, "+$GRIDMODE"},
    {"blank__BLANK", "$GRIDUNIT", 10, "0", 0, "+$GRIDUNIT"},
    {"blank__BLANK", "$GRIDUNIT", 20, "0", 0, "+$GRIDUNIT"},
    {"blank__BLANK", "$HANDLING", 70, "0"},
    {"blank__BLANK", "$HANDSEED", 5, "0"},
    {"header__handseed__HS1", "$HANDSEED", 5, "5"},
    {"header__handseed__HS2", "$HANDSEED", 5, "1234567890ABCDEF"},
    {"blank__BLANK", "$INSBASE", 10, "0"},
    {"blank__BLANK", "$INSBASE", 20, "0"},
    {"blank__BLANK", "$INSBASE", 30, "0"},
    {"blank__BLANK", "$LIMCHECK", 70, "0"},
    {"blank__BLANK", "$LIMMIN", 10, "0"},
    {"blank__BLANK", "$LIMMIN", 20, "0"},
    {"blank__BLANK", "$LIMMAX", 10, "12"},
    {"blank__BLANK", "$LIMMAX", 20, "9"},
    {"blank__BLANK", "$LUNITS", 70, "2"},
    {"blank__BLANK", "$LUPREC", 70, "4"},
    {"blank__BLANK", "$LTSCALE", 40, "1"},
    {"blank__BLANK", "$MENU", 1, "acad"},
    {"blank__BLANK", "$MIRRTEXT", 70, "1"},
    {"blank__BLANK", "$ORTHOMODE", 70, "0"},
    {"blank__BLANK", "$OSMODE", 70, "0"},
    {"blank__BLANK", "$PDMODE", 70, "0"},
    {"blank__BLANK", "$PDSIZE", 40, "0"},
    {"blank__BLANK", "$PLINEWID", 40, "0"},
    {"blank__BLANK", "$PSLTSCALE", 70, "0", 0, "+$PSLTSCALE"},
    {"blank__BLANK", "$PLINEGEN", 70, "0", 0, "+$PLINEGEN"},
    {"blank__BLANK", "$QTEXTMODE", 70, "0"},
    {"blank__BLANK", "$REGENMODE", 70, "1"},
    {"blank__BLANK", "$SKETCHINC", 40, "0.1"},
    {"blank__BLANK", "$SKPOLY", 70, "0"},
    {"blank__BLANK", "$SNAPMODE", 70, "0", 0, "+$SNAPMODE"},
    {"blank__BLANK", "$SNAPANG", 50, "0", 0, "+$SNAPANG"},
    {"blank__BLANK", "$SNAPBASE", 10, "0", 0, "+$SNAPBASE"},
    {"blank__BLANK", "$SNAPBASE", 20, "0", 0, "+$SNAPBASE"},
    {"blank__BLANK", "$SNAPISOPAIR", 70, "0", 0, "+$SNAPISOPAIR"},
    {"blank__BLANK", "$SNAPUNIT", 10, "1", 0, "+$SNAPUNIT"},
    {"blank__BLANK", "$SNAPUNIT", 20, "1", 0, "+$SNAPUNIT"},
    {"blank__BLANK", "$SNAPSTYLE", 70, "0", 0, "+$SNAPSTYLE"},
    {"blank__BLANK", "$SPLFRAME", 70, "0"},
    {"blank__BLANK", "$SPLINESEGS", 70, "8"},
    {"blank__BLANK", "$SPLINETYPE", 70, "6"},
    {"blank__BLANK", "$SURFTYPE", 70, "6"},
    {"header__surftype__ST1", "$SURFTYPE", 70, "2"},
    {"blank__BLANK", "$TEXTSIZE", 40, "0.2"},
    {"blank__BLANK", "$TEXTSTYLE", 7, "STANDARD"},
    {"blank__BLANK", "$THICKNESS", 40, "0"},
    {"blank__BLANK", "$TDINDWG", 40, "0.0000438657"},
    {"blank__BLANK", "$TRACEWID", 40, "0.05"},
    {"blank__BLANK", "$UCSORG", 10, "0"},
    {"blank__BLANK", "$UCSORG", 20, "0"},
    {"blank__BLANK", "$UCSORG", 30, "0"},
    {"blank__BLANK", "$UCSXORI", 10, "1", 0, "$UCSXDIR"},
    {"blank__BLANK", "$UCSXORI", 20, "0", 0, "$UCSXDIR"},
    {"blank__BLANK", "$UCSXORI", 30, "0", 0, "$UCSXDIR"},
    {"blank__BLANK", "$UCSYORI", 10, "0", 0, "$UCSYDIR"},
    {"blank__BLANK", "$UCSYORI", 20, "1", 0, "$UCSYDIR"},
    {"blank__BLANK", "$UCSYORI", 30, "0", 0, "$UCSYDIR"},
    {"blank__BLANK", "$AUNITS", 70, "0"},
    {"blank__BLANK", "$TDUPDATE", 40, "2459464.87293576"},
    {"blank__BLANK", "$TDUSRTIMER", 40, "0.0000438657"},
    {"blank__BLANK", "$USERI1", 70, "0"},
    {"blank__BLANK", "$USERI2", 70, "0"},
    {"blank__BLANK", "$USERI3", 70, "0"},
    {"blank__BLANK", "$USERI4", 70, "0"},
    {"blank__BLANK", "$USERI5", 70, "0"},
    {"blank__BLANK", "$USERR1", 40, "0"},
    {"blank__BLANK", "$USERR2", 40, "0"},
    {"blank__BLANK", "$USERR3", 40, "0"},
    {"blank__BLANK", "$USERR4", 40, "0"},
    {"blank__BLANK", "$USERR5", 40, "0"},
    {"blank__BLANK", "$USRTIMER", 70, "1"},
    {"blank__BLANK", "$VIEWCTR", 10, "7.21902997013652", 0, "+$VIEWCTR"},
    {"blank__BLANK", "$VIEWCTR", 20, "4.5", 0, "+$VIEWCTR"},
    {"blank__BLANK", "$VIEWDIR", 10, "0", 0, "+$VIEWDIR"},
    {"blank__BLANK", "$VIEWDIR", 20, "0", 0, "+$VIEWDIR"},
    {"blank__BLANK", "$VIEWDIR", 30, "1", 0, "+$VIEWDIR"},
    {"blank__BLANK", "$VIEWSIZE", 40, "10.4568845989761", 0, "+$VIEWSIZE"},
    // The active viewport: the circle zoom percent and the view of the header.
    {"blank__BLANK", "VPORT#0", 72, "100"},
    {"blank__BLANK", "VPORT#0", 12, "7.21902997013652"},
    {"blank__BLANK", "VPORT#0", 22, "4.5"},
    {"blank__BLANK", "VPORT#0", 40, "10.4568845989761"},
    {"entity__3dline__3DLINE1", "3DLINE#0", 10, "0", 0, "LINE#0"},
    {"entity__3dline__3DLINE1", "3DLINE#0", 20, "0", 0, "LINE#0"},
    {"entity__3dline__3DLINE1", "3DLINE#0", 30, "0", 0, "LINE#0"},
    {"entity__3dline__3DLINE1", "3DLINE#0", 11, "1", 0, "LINE#0"},
    {"entity__3dline__3DLINE1", "3DLINE#0", 21, "1", 0, "LINE#0"},
    {"entity__3dline__3DLINE1", "3DLINE#0", 31, "1", 0, "LINE#0"},
    {"entity__3dface__3DFACE1", "3DFACE#0", 10, "0"},
    {"entity__3dface__3DFACE1", "3DFACE#0", 20, "0"},
    {"entity__3dface__3DFACE1", "3DFACE#0", 11, "1"},
    {"entity__3dface__3DFACE1", "3DFACE#0", 21, "1"},
    {"entity__3dface__3DFACE1", "3DFACE#0", 12, "2"},
    {"entity__3dface__3DFACE1", "3DFACE#0", 22, "2"},
    {"entity__3dface__3DFACE1", "3DFACE#0", 13, "3"},
    {"entity__3dface__3DFACE1", "3DFACE#0", 23, "3"},
    {"entity__3dface__3DFACE2", "3DFACE#0", 30, "0"},
    {"entity__3dface__3DFACE2", "3DFACE#0", 31, "1"},
    {"entity__3dface__3DFACE2", "3DFACE#0", 32, "2"},
    {"entity__3dface__3DFACE2", "3DFACE#0", 33, "3"},
    {"entity__3dface__3DFACE2", "3DFACE#0", 13, "3"},
    {"entity__3dface__3DFACE2", "3DFACE#0", 23, "3"},
    {"entity__arc__ARC1", "ARC#0", 10, "9"},
    {"entity__arc__ARC1", "ARC#0", 20, "-8"},
    {"entity__arc__ARC1", "ARC#0", 40, "12.0415945787923"},
    {"entity__arc__ARC1", "ARC#0", 50, "85.2363583"},   // 1.48765509490646 radians
    {"entity__arc__ARC1", "ARC#0", 51, "138.3664607"},  // 2.41495031290807 radians
    {"entity__circle__CIRCLE1", "CIRCLE#0", 10, "1"},
    {"entity__circle__CIRCLE1", "CIRCLE#0", 20, "1"},
    {"entity__circle__CIRCLE1", "CIRCLE#0", 40, "1"},
    {"entity__circle__CIRCLE2", "CIRCLE#0", 30, "1"},  // its elevation
    {"entity__circle__CIRCLE2", "CIRCLE#0", 40, "1"},
    {"entity__dim__DIM1", "DIMENSION#0", 10, "1.0"},
    {"entity__dim__DIM1", "DIMENSION#0", 20, "-0.0969879154919123"},
    {"entity__dim__DIM1", "DIMENSION#0", 30, "0"},
    {"entity__dim__DIM1", "DIMENSION#0", 11, "1.9"},
    {"entity__dim__DIM1", "DIMENSION#0", 21, "-0.09698791549191232"},
    {"entity__dim__DIM1", "DIMENSION#0", 13, "0"},
    {"entity__dim__DIM1", "DIMENSION#0", 23, "0"},
    {"entity__dim__DIM1", "DIMENSION#0", 33, "0"},
    {"entity__dim__DIM1", "DIMENSION#0", 14, "1.0"},
    {"entity__dim__DIM1", "DIMENSION#0", 24, "1.0"},
    {"entity__dim__DIM1", "DIMENSION#0", 34, "1.0"},
    {"entity__insert__INSERT1", "INSERT#0", 10, "2"},
    {"entity__insert__INSERT1", "INSERT#0", 20, "2"},
    {"entity__insert__INSERT1", "INSERT#0", 41, "0.5"},
    {"entity__insert__INSERT1", "INSERT#0", 42, "0.5"},
    {"entity__insert__INSERT1", "INSERT#0", 50, "30"},  // 0.5235987755982988 radians
    {"entity__insert__INSERT1", "INSERT#0", 43, "0.5"},
    {"entity__insert__INSERT2", "INSERT#0", 30, "1"},  // its elevation
    {"entity__insert__INSERT2", "INSERT#0", 41, "0.5"},
    {"entity__line__LINE1", "LINE#0", 10, "0"},
    {"entity__line__LINE1", "LINE#0", 20, "0"},
    {"entity__line__LINE1", "LINE#0", 11, "1"},
    {"entity__line__LINE1", "LINE#0", 21, "1"},
    {"entity__line__LINE2", "LINE#0", 30, "1"},
    {"entity__line__LINE2", "LINE#0", 31, "1"},
    {"entity__line__LINE2", "LINE#0", 11, "1"},
    {"entity__line__LINE2", "LINE#0", 21, "1"},
    {"entity__polyline__PL1", "VERTEX#0", 10, "0"},
    {"entity__polyline__PL1", "VERTEX#0", 20, "0"},
    {"entity__vertex__PL1", "VERTEX#1", 10, "1"},
    {"entity__vertex__PL1", "VERTEX#1", 20, "1"},
    {"entity__point__POINT1", "POINT#0", 10, "1"},
    {"entity__point__POINT1", "POINT#0", 20, "1"},
    {"entity__shape__SHAPE1", "SHAPE#0", 10, "5"},
    {"entity__shape__SHAPE1", "SHAPE#0", 20, "5"},
    {"entity__shape__SHAPE1", "SHAPE#0", 40, "1"},
    {"entity__solid__SOLID1", "SOLID#0", 10, "0"},
    {"entity__solid__SOLID1", "SOLID#0", 20, "0"},
    {"entity__solid__SOLID1", "SOLID#0", 11, "0"},
    {"entity__solid__SOLID1", "SOLID#0", 21, "1"},
    {"entity__solid__SOLID1", "SOLID#0", 12, "1"},
    {"entity__solid__SOLID1", "SOLID#0", 22, "1"},
    {"entity__solid__SOLID1", "SOLID#0", 13, "1"},
    {"entity__solid__SOLID1", "SOLID#0", 23, "0"},
    {"entity__text__TEXT1", "TEXT#0", 10, "1"},
    {"entity__text__TEXT1", "TEXT#0", 20, "1"},
    {"entity__text__TEXT1", "TEXT#0", 40, "0.2"},
    {"entity__text__TEXT1", "TEXT#0", 1, "FOO"},
};

TEST(Release10Drawings, ValuesThatTheReleasesTestSuiteAsserts) {
  MORVANE_REQUIRE(requiredFolders());
  for (const OutputLevel level : {OutputLevel::release10, OutputLevel::release12})
    test::expectAssertedValues(kAsserted, "ac1006", level);
}

// The HEADER variables, the table entries and the entities of the Release 10 DXF of the
// reference drawings against the export, but for the dates, which the drawing holds as it was
// last saved, after the export was written.
TEST(Release10Reference, AgreesWithTheCadExport) {
  MORVANE_REQUIRE(requiredFolders());
  MORVANE_REQUIRE(test::pythonMissing(true));
  for (const char* name : {"r10_entities", "r10_tmp_line"})
    test::expectAgreesWithExport(name, OutputLevel::release10,
                                 {.valuesApart = {"$TDUPDATE", "$TDINDWG", "$TDUSRTIMER"}});
}

// LibreCAD draws the Release 10 DXF of r10_entities as it draws the CAD program's export, pixel
// for pixel; and its Release 12 DXF so too but for the 3D line, which LibreCAD leaves out of a
// Release 10 file (it knows no 3DLINE) and draws as the LINE of Release 12.
TEST(Release10Reference, LibreCadDrawsBothLevelsAsTheCadExport) {
  MORVANE_REQUIRE(requiredFolders());
  MORVANE_REQUIRE(test::pythonMissing(true));
  MORVANE_REQUIRE(test::libreCadMissing());
  test::ScratchDirectory scratch;
  const fs::path folder = test::releasesFolder("reference");
  const std::string drawing = test::readFile((folder / "r10_entities.dwg").string());
  const std::string exported = (folder / "r10_entities.dxf").string();
  const std::string release10 = scratch.file("r10_entities.1006.dxf");
  const std::string release12 = scratch.file("r10_entities.1009.dxf");
  test::writeFile(release10, test::translateInMemory(drawing, OutputLevel::release10).dxf);
  test::writeFile(release12, test::translateInMemory(drawing, OutputLevel::release12).dxf);
  const test::CommandResult same =
      test::runPythonScript("release12_check.py", {"same-picture", release10, exported, scratch.file("same")});
  EXPECT_EQ(same.exitCode, 0) << same.output;
  const test::CommandResult lines =
      test::runPythonScript("release12_check.py", {"pictures", release12, exported, scratch.file("lines")});
  EXPECT_EQ(lines.exitCode, 0) << lines.output;
}

// Every drawing's DXF at both levels loads in ezdxf, without a record outside its polyline or
// insert and without an audit finding of the file's own.
TEST(Release10Drawings, EzdxfLoadsEveryDxfAtBothLevels) {
  MORVANE_REQUIRE(requiredFolders());
  MORVANE_REQUIRE(test::pythonMissing(true));
  test::ScratchDirectory scratch;
  std::vector<std::string> arguments = {"check"};
  for (const DrawingRecords& d : kDrawings) {
    const std::string drawing = test::readFile(test::releasesFolder(d.file).string());
    for (const OutputLevel level : {OutputLevel::release10, OutputLevel::release12}) {
      const std::string dxf =
          scratch.file(fs::path(d.file).stem().string() + "." + std::to_string(static_cast<int>(level)) + ".dxf");
      test::writeFile(dxf, test::translateInMemory(drawing, level, d.file).dxf);
      arguments.push_back(dxf);
    }
  }
  const test::CommandResult result = test::runPythonScript("dxf_reader_check.py", arguments);
  EXPECT_EQ(result.exitCode, 0) << result.output;
}

}  // namespace
}  // namespace morvane
