// Release 11 and 12 drawings (AC1009): the drawings of ../shared/releases/ac1009 and the
// reference one, translated at Release 12 with their records and the values that the release's
// public test suite asserts; the reference drawing against the CAD program's own export; and
// every DXF loaded by ezdxf.

#include <gtest/gtest.h>

#include <filesystem>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "dwg/release_description.h"
#include "dxf/dxf_contents.h"
#include "support/asserted_values.h"
#include "support/cad_export.h"
#include "support/corpus.h"
#include "support/drawing_builder.h"
#include "support/dxf_entities.h"
#include "support/python_check.h"
#include "support/scratch_directory.h"
#include "support/translate_in_memory.h"
#include "translate/translate_drawing.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;

// A drawing and the kinds of the records of its entity section, in their order.
struct DrawingRecords {
  const char* file;  // below ../shared/releases
  const char* kinds;
};

const DrawingRecords kDrawings[] = {
    {"ac1009/blank__BLANK.DWG", ""},
    {"ac1009/entity__3dface__3DFACE1.DWG", "3DFACE"},
    {"ac1009/entity__3dface__3DFACE2.DWG", "3DFACE"},
    {"ac1009/entity__arc__ARC1.DWG", "ARC"},
    {"ac1009/entity__arc__ARC2.DWG", "ARC"},
    {"ac1009/entity__circle__CIRCLE1.DWG", "CIRCLE"},
    {"ac1009/entity__circle__CIRCLE2.DWG", "CIRCLE"},
    {"ac1009/entity__circle__CIRCLE3.DWG", "CIRCLE"},
    {"ac1009/entity__dim__aligned__DIM1.DWG", "DIMENSION"},
    {"ac1009/entity__dim__aligned__DIM2.DWG", "DIMENSION"},
    {"ac1009/entity__insert__INSERT1.DWG", "INSERT"},
    {"ac1009/entity__insert__INSERT2.DWG", "INSERT"},
    {"ac1009/entity__jump__JUMP1.DWG", "POLYLINE,VERTEX,VERTEX,VERTEX,SEQEND"},
    {"ac1009/entity__line__LINE1.DWG", "LINE"},
    {"ac1009/entity__line__LINE2.DWG", "LINE"},
    {"ac1009/entity__line__LINE3.DWG", "LINE"},
    {"ac1009/entity__point__POINT1.DWG", "POINT"},
    {"ac1009/entity__point__POINT2.DWG", "POINT"},
    {"ac1009/entity__polyline__PL1.DWG",
     "POLYLINE,VERTEX,VERTEX,VERTEX,VERTEX,VERTEX,VERTEX,VERTEX,VERTEX,VERTEX,VERTEX,VERTEX,VERTEX,SEQEND"},
    {"ac1009/entity__shape__SHAPE1.DWG", "SHAPE"},
    {"ac1009/entity__text__TEXT1.DWG", "TEXT"},
    {"ac1009/header__menu__MENU1.DWG", ""},
    {"ac1009/header__sketch_type__SP1.DWG", ""},
    {"ac1009/header__tree_depth__TD1.DWG", "VIEWPORT,LINE"},
    {"ac1009/header__unit_mode__UM0.DWG", ""},
    {"ac1009/header__unit_mode__UM1.DWG", ""},
    {"ac1009/header__world_view__WV_OFF.DWG", ""},
    {"reference/r11_entities-2d.dwg",
     "POINT,LINE,ARC,CIRCLE,TEXT,TRACE,INSERT,SHAPE,SOLID,ATTDEF,INSERT,ATTRIB,SEQEND,POLYLINE,VERTEX,VERTEX,VERTEX,"
     "SEQEND,DIMENSION"},
};

std::string requiredFolders() {
  for (const char* sub : {"ac1009", "reference"})
    if (std::string missing = test::folderMissing(test::releasesFolder(sub)); !missing.empty()) return missing;
  return "";
}

TEST(Release11Drawings, EveryDrawingTranslatesAtRelease12WithItsRecords) {
  MORVANE_REQUIRE(requiredFolders());
  EXPECT_EQ(test::drawingsBelow(test::releasesFolder("ac1009")).size(), 27u);
  for (const DrawingRecords& d : kDrawings) {
    SCOPED_TRACE(d.file);
    const std::string drawing = test::readFile(test::releasesFolder(d.file).string());
    EXPECT_EQ(classifyVersion(drawing.substr(0, 6)), OutputLevel::release12);
    const test::MemoryTranslation result = test::translateInMemory(drawing, OutputLevel::release12, d.file);
    ASSERT_FALSE(result.stop) << result.stop->reason();
    EXPECT_TRUE(result.observer.damages.empty()) << result.observer.damages.front().reason;
    EXPECT_EQ(test::entityKinds(result.dxf), d.kinds);
    EXPECT_TRUE(result.dxf.starts_with("  0\r\nSECTION\r\n  2\r\nHEADER\r\n  9\r\n$ACADVER\r\n  1\r\nAC1009\r\n"));
    EXPECT_TRUE(result.dxf.ends_with("\r\n  0\r\nENDSEC\r\n  0\r\nEOF"));
    // The current linetype: BYLAYER (the 16-bit index 0x7fff) but in LINE3, drawn with DOT.
    const std::string celtype = std::string(d.file) == "ac1009/entity__line__LINE3.DWG" ? "DOT" : "BYLAYER";
    EXPECT_NE(result.dxf.find("\r\n$CELTYPE\r\n  6\r\n" + celtype + "\r\n"), std::string::npos);
    // Only TD1 (TILEMODE 0) has entities of paper space.
    EXPECT_EQ(result.dxf.find("\r\n 67\r\n") != std::string::npos,
              std::string(d.file) == "ac1009/header__tree_depth__TD1.DWG");
  }
}

// The values that the release's public test suite asserts and a Release 12 DXF carries. The
// handle of LINE1 and LINE2 (the suite's "4c") is written in capitals; LINE3 has none. MENU1's menu
// is the text of the header's two menu fields, "C:\ABCDEFG\HIJ" and the rest. The extended data
// of CIRCLE3, ARC2, LINE3 and INSERT2: ExtendedDataGroupByGroup. Not carried by the DXF: the
// prologue's addresses, sizes and counts of sections, the tables' addresses and entry sizes, the
// records' kinds (the entity kinds), sizes, layer and block indexes (the layer's and block's names)
// and checksums (checked: no warning), the jumps of JUMP1, the shape numbers of SHAPE1 (the DXF
// names the shape from its shape file) and the tree depth of TD1 (3020; the CAD export of
// r11_entities-2d holds no $TREEDEPTH, nor does the translation).
const test::AssertedValue kAsserted[] = {
    {"blank__BLANK", "$ANGBASE", 50, "0"},
    {"blank__BLANK", "$ANGDIR", 70, "0"},
    {"blank__BLANK", "$AUPREC", 70, "0"},
    {"blank__BLANK", "$ATTMODE", 70, "1"},
    {"blank__BLANK", "$AXISMODE", 70, "0"},
    {"blank__BLANK", "$AXISUNIT", 10, "0"},
    {"blank__BLANK", "$AXISUNIT", 20, "0"},
    {"blank__BLANK", "$BLIPMODE", 70, "1"},
    {"blank__BLANK", "$CHAMFERA", 40, "0"},
    {"blank__BLANK", "$CHAMFERB", 40, "0"},
    {"blank__BLANK", "$COORDS", 70, "0"},
    {"blank__BLANK", "$CECOLOR", 62, "256"},
    {"blank__BLANK", "$CLAYER", 8, "0"},
    {"blank__BLANK", "$CELTYPE", 6, "BYLAYER"},
    {"blank__BLANK", "$DIMAPOST", 1, ""},
    {"blank__BLANK", "$DIMALT", 70, "0"},
    {"blank__BLANK", "$DIMALTD", 70, "2"},
    {"blank__BLANK", "$DIMALTF", 40, "25.4"},
    {"blank__BLANK", "$DIMBLK", 1, ""},
    {"blank__BLANK", "$DIMASZ", 40, "0.18"},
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
    {"blank__BLANK", "$DIMSHO", 70, "1"},
    {"blank__BLANK", "$DIMZIN", 70, "0"},
    {"blank__BLANK", "$DIMTIH", 70, "1"},
    {"blank__BLANK", "$DIMTOH", 70, "1"},
    {"blank__BLANK", "$DIMTXT", 40, "0.18"},
    {"blank__BLANK", "$DIMTAD", 70, "0"},
    {"blank__BLANK", "$DIMTOL", 70, "0"},
    {"blank__BLANK", "$DRAGMODE", 70, "2"},
    {"blank__BLANK", "$EXTMIN", 10, "1e+20"},
    {"blank__BLANK", "$EXTMIN", 20, "1e+20"},
    {"blank__BLANK", "$EXTMIN", 30, "1e+20"},
    {"blank__BLANK", "$EXTMAX", 10, "-1e+20"},
    {"blank__BLANK", "$EXTMAX", 20, "-1e+20"},
    {"blank__BLANK", "$EXTMAX", 30, "-1e+20"},
    {"blank__BLANK", "$ELEVATION", 40, "0"},
    {"blank__BLANK", "$FASTZOOM", 70, "1"},
    {"blank__BLANK", "$FILLMODE", 70, "1"},
    {"blank__BLANK", "$FILLETRAD", 40, "0"},
    {"blank__BLANK", "$GRIDMODE", 70, "0"},
    {"blank__BLANK", "$GRIDUNIT", 10, "0"},
    {"blank__BLANK", "$GRIDUNIT", 20, "0"},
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
    {"blank__BLANK", "$QTEXTMODE", 70, "0"},
    {"blank__BLANK", "$REGENMODE", 70, "1"},
    {"blank__BLANK", "$SKETCHINC", 40, "0.1"},
    {"blank__BLANK", "$SKPOLY", 70, "0"},
    {"blank__BLANK", "$SNAPMODE", 70, "0"},
    {"blank__BLANK", "$SNAPANG", 50, "0"},
    {"blank__BLANK", "$SNAPBASE", 10, "0"},
    {"blank__BLANK", "$SNAPBASE", 20, "0"},
    {"blank__BLANK", "$SNAPISOPAIR", 70, "0"},
    {"blank__BLANK", "$SNAPUNIT", 10, "1"},
    {"blank__BLANK", "$SNAPUNIT", 20, "1"},
    {"blank__BLANK", "$SNAPSTYLE", 70, "0"},
    {"blank__BLANK", "$TEXTSIZE", 40, "0.2"},
    {"blank__BLANK", "$TEXTSTYLE", 7, "STANDARD"},
    {"blank__BLANK", "$THICKNESS", 40, "0"},
    {"blank__BLANK", "$TRACEWID", 40, "0.05"},
    {"blank__BLANK", "$AUNITS", 70, "0"},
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
    {"blank__BLANK", "$VIEWCTR", 10, "6.21325301204819"},
    {"blank__BLANK", "$VIEWCTR", 20, "4.5"},
    {"blank__BLANK", "$VIEWDIR", 10, "0"},
    {"blank__BLANK", "$VIEWDIR", 20, "0"},
    {"blank__BLANK", "$VIEWDIR", 30, "1"},
    {"blank__BLANK", "$VIEWSIZE", 40, "9"},
    {"blank__BLANK", "$WORLDVIEW", 70, "1"},
    {"header__menu__MENU1", "$MENU", 1, "C:\\ABCDEFG\\HIJKLMNO\\PQRSTUVW\\XYZABCDE\\FGHIJKLM\\NOPQRS\\ACAD"},
    {"header__sketch_type__SP1", "$SKPOLY", 70, "1"},
    {"header__unit_mode__UM0", "$UNITMODE", 70, "0"},
    {"header__unit_mode__UM1", "$UNITMODE", 70, "1"},
    {"header__world_view__WV_OFF", "$WORLDVIEW", 70, "0"},
    // The circle zoom percent of the active viewport; the count of entries of each table, the
    // VPORT table's (2) with its deleted entry.
    {"blank__BLANK", "VPORT#0", 72, "100"},
    {"blank__BLANK", "TABLE#0", 2, "VPORT"},
    {"blank__BLANK", "TABLE#0", 70, "2"},
    {"blank__BLANK", "TABLE#1", 2, "LTYPE"},
    {"blank__BLANK", "TABLE#1", 70, "1"},
    {"blank__BLANK", "TABLE#2", 2, "LAYER"},
    {"blank__BLANK", "TABLE#2", 70, "1"},
    {"blank__BLANK", "TABLE#3", 2, "STYLE"},
    {"blank__BLANK", "TABLE#3", 70, "1"},
    {"blank__BLANK", "TABLE#4", 2, "VIEW"},
    {"blank__BLANK", "TABLE#4", 70, "0"},
    {"blank__BLANK", "TABLE#5", 2, "UCS"},
    {"blank__BLANK", "TABLE#5", 70, "0"},
    {"blank__BLANK", "TABLE#6", 2, "APPID"},
    {"blank__BLANK", "TABLE#6", 70, "1"},
    {"entity__3dface__3DFACE1", "3DFACE#0", 10, "0"},
    {"entity__3dface__3DFACE1", "3DFACE#0", 20, "0"},
    {"entity__3dface__3DFACE1", "3DFACE#0", 11, "1"},
    {"entity__3dface__3DFACE1", "3DFACE#0", 21, "1"},
    {"entity__3dface__3DFACE1", "3DFACE#0", 12, "2"},
    {"entity__3dface__3DFACE1", "3DFACE#0", 22, "2"},
    {"entity__3dface__3DFACE1", "3DFACE#0", 13, "3"},
    {"entity__3dface__3DFACE1", "3DFACE#0", 23, "3"},
    {"entity__3dface__3DFACE2", "3DFACE#0", 10, "0"},
    {"entity__3dface__3DFACE2", "3DFACE#0", 20, "0"},
    {"entity__3dface__3DFACE2", "3DFACE#0", 30, "0"},
    {"entity__3dface__3DFACE2", "3DFACE#0", 11, "1"},
    {"entity__3dface__3DFACE2", "3DFACE#0", 21, "1"},
    {"entity__3dface__3DFACE2", "3DFACE#0", 31, "1"},
    {"entity__3dface__3DFACE2", "3DFACE#0", 12, "2"},
    {"entity__3dface__3DFACE2", "3DFACE#0", 22, "2"},
    {"entity__3dface__3DFACE2", "3DFACE#0", 32, "2"},
    {"entity__3dface__3DFACE2", "3DFACE#0", 13, "3"},
    {"entity__3dface__3DFACE2", "3DFACE#0", 23, "3"},
    {"entity__3dface__3DFACE2", "3DFACE#0", 33, "3"},
    {"entity__arc__ARC1", "ARC#0", 10, "5"},
    {"entity__arc__ARC1", "ARC#0", 20, "5"},
    {"entity__arc__ARC1", "ARC#0", 40, "1"},
    {"entity__arc__ARC1", "ARC#0", 50, "270"},  // 4.71238898038469 radians
    {"entity__arc__ARC1", "ARC#0", 51, "0"},
    {"entity__arc__ARC2", "ARC#0", 10, "5"},
    {"entity__arc__ARC2", "ARC#0", 20, "5"},
    {"entity__arc__ARC2", "ARC#0", 40, "1"},
    {"entity__arc__ARC2", "ARC#0", 50, "270"},
    {"entity__arc__ARC2", "ARC#0", 51, "0"},
    {"entity__circle__CIRCLE1", "CIRCLE#0", 10, "1"},
    {"entity__circle__CIRCLE1", "CIRCLE#0", 20, "1"},
    {"entity__circle__CIRCLE1", "CIRCLE#0", 40, "3"},
    {"entity__circle__CIRCLE2", "CIRCLE#0", 10, "1"},
    {"entity__circle__CIRCLE2", "CIRCLE#0", 20, "1"},
    {"entity__circle__CIRCLE2", "CIRCLE#0", 40, "3"},
    {"entity__circle__CIRCLE2", "CIRCLE#0", 30, "10"},  // its elevation
    {"entity__circle__CIRCLE2", "CIRCLE#0", 39, "2"},   // its thickness
    {"entity__circle__CIRCLE3", "CIRCLE#0", 10, "1"},
    {"entity__circle__CIRCLE3", "CIRCLE#0", 20, "1"},
    {"entity__circle__CIRCLE3", "CIRCLE#0", 40, "3"},
    {"entity__circle__CIRCLE3", "CIRCLE#0", 30, "10"},  // its elevation
    {"entity__circle__CIRCLE3", "CIRCLE#0", 39, "2"},   // its thickness
    {"entity__dim__aligned__DIM1", "DIMENSION#0", 10, "8"},
    {"entity__dim__aligned__DIM1", "DIMENSION#0", 20, "8"},
    {"entity__dim__aligned__DIM1", "DIMENSION#0", 30, "0"},
    {"entity__dim__aligned__DIM1", "DIMENSION#0", 11, "7.5"},
    {"entity__dim__aligned__DIM1", "DIMENSION#0", 21, "8.5"},
    {"entity__dim__aligned__DIM1", "DIMENSION#0", 70, "1"},
    {"entity__dim__aligned__DIM1", "DIMENSION#0", 13, "6"},
    {"entity__dim__aligned__DIM1", "DIMENSION#0", 23, "8"},
    {"entity__dim__aligned__DIM1", "DIMENSION#0", 33, "0"},
    {"entity__dim__aligned__DIM1", "DIMENSION#0", 14, "7"},
    {"entity__dim__aligned__DIM1", "DIMENSION#0", 24, "7"},
    {"entity__dim__aligned__DIM1", "DIMENSION#0", 34, "0"},
    {"entity__dim__aligned__DIM2", "DIMENSION#0", 10, "8"},
    {"entity__dim__aligned__DIM2", "DIMENSION#0", 20, "8"},
    {"entity__dim__aligned__DIM2", "DIMENSION#0", 30, "2"},
    {"entity__dim__aligned__DIM2", "DIMENSION#0", 11, "7.5"},
    {"entity__dim__aligned__DIM2", "DIMENSION#0", 21, "8.5"},
    {"entity__dim__aligned__DIM2", "DIMENSION#0", 70, "1"},
    {"entity__dim__aligned__DIM2", "DIMENSION#0", 13, "6"},
    {"entity__dim__aligned__DIM2", "DIMENSION#0", 23, "8"},
    {"entity__dim__aligned__DIM2", "DIMENSION#0", 33, "2"},
    {"entity__dim__aligned__DIM2", "DIMENSION#0", 14, "7"},
    {"entity__dim__aligned__DIM2", "DIMENSION#0", 24, "7"},
    {"entity__dim__aligned__DIM2", "DIMENSION#0", 34, "2"},
    {"entity__insert__INSERT1", "INSERT#0", 10, "6"},
    {"entity__insert__INSERT1", "INSERT#0", 20, "1"},
    {"entity__insert__INSERT1", "INSERT#0", 30, "3"},  // its elevation
    {"entity__insert__INSERT1", "INSERT#0", 41, "0.5"},
    {"entity__insert__INSERT1", "INSERT#0", 42, "0.5"},
    {"entity__insert__INSERT1", "INSERT#0", 50, "30"},  // 0.523598775598299 radians
    {"entity__insert__INSERT1", "INSERT#0", 43, "0.5"},
    {"entity__insert__INSERT2", "INSERT#0", 10, "0"},
    {"entity__insert__INSERT2", "INSERT#0", 20, "0"},
    {"entity__line__LINE1", "LINE#0", 5, "4C"},
    {"entity__line__LINE1", "LINE#0", 10, "1"},
    {"entity__line__LINE1", "LINE#0", 20, "1"},
    {"entity__line__LINE1", "LINE#0", 11, "2"},
    {"entity__line__LINE1", "LINE#0", 21, "2"},
    {"entity__line__LINE2", "LINE#0", 5, "4C"},
    {"entity__line__LINE2", "LINE#0", 10, "1"},
    {"entity__line__LINE2", "LINE#0", 20, "1"},
    {"entity__line__LINE2", "LINE#0", 30, "1"},
    {"entity__line__LINE2", "LINE#0", 11, "2"},
    {"entity__line__LINE2", "LINE#0", 21, "2"},
    {"entity__line__LINE2", "LINE#0", 31, "2"},
    {"entity__line__LINE3", "LINE#0", 5, nullptr},
    {"entity__line__LINE3", "LINE#0", 10, "0"},
    {"entity__line__LINE3", "LINE#0", 20, "0"},
    {"entity__line__LINE3", "LINE#0", 11, "1"},
    {"entity__line__LINE3", "LINE#0", 21, "1"},
    {"entity__point__POINT1", "POINT#0", 10, "1"},
    {"entity__point__POINT1", "POINT#0", 20, "2"},
    {"entity__point__POINT2", "POINT#0", 10, "1"},
    {"entity__point__POINT2", "POINT#0", 20, "2"},
    {"entity__point__POINT2", "POINT#0", 30, "3"},
    {"entity__polyline__PL1", "POLYLINE#0", 70, "4"},  // spline-fit; not closed, curve-fit, 3D or a mesh
    {"entity__polyline__PL1", "POLYLINE#0", 75, "6"},  // a cubic B-spline
    {"entity__shape__SHAPE1", "SHAPE#0", 10, "1"},
    {"entity__shape__SHAPE1", "SHAPE#0", 20, "2"},
    {"entity__shape__SHAPE1", "SHAPE#0", 40, "1"},
    {"entity__text__TEXT1", "TEXT#0", 10, "1"},
    {"entity__text__TEXT1", "TEXT#0", 20, "4"},
    {"entity__text__TEXT1", "TEXT#0", 40, "0.75"},
    {"entity__text__TEXT1", "TEXT#0", 1, "FOO"},
    {"entity__text__TEXT1", "TEXT#0", 72, "3"},
    {"entity__text__TEXT1", "TEXT#0", 11, "3"},
    {"entity__text__TEXT1", "TEXT#0", 21, "4"},
};

TEST(Release11Drawings, ValuesThatTheReleasesTestSuiteAsserts) {
  MORVANE_REQUIRE(requiredFolders());
  test::expectAssertedValues(kAsserted, "ac1009", OutputLevel::release12);
}

// A built drawing of one CIRCLE record with a colour, a thickness and an elevation (the thickness
// stored first) and extended data: the circle as the record holds it, the application named from
// the APPID table; the six checksums (of the header, the LAYER entry, the two APPID entries, the
// record and the auxiliary header) all match.
TEST(Release11Records, ThicknessBeforeElevationAndExtendedData) {
  const std::string extendedData = test::Bytes().u8(1).u16(1).u8(70).i16(5).str();
  const test::Bytes circle = test::entityRecord(3, 0, 0, test::Bytes().f64(1).f64(1).f64(3),
                                                test::Common{.colour = 3,
                                                             .hasElevation = true,
                                                             .elevation = 10,
                                                             .hasThickness = true,
                                                             .thickness = 2,
                                                             .release11 = true,
                                                             .extendedData = extendedData});
  const std::string drawing =
      test::DrawingBuilder("AC1009")
          .layers(41, {test::Bytes().u8(0).field("0", 32).u16(0).i16(7).u16(0)})
          .appids(37, {test::Bytes().u8(0x40).field("ACAD", 32).u16(0), test::Bytes().u8(0).field("SURVEY", 32).u16(0)})
          .entities(circle)
          .build();
  const test::MemoryTranslation result = test::translateInMemory(drawing, OutputLevel::release12);
  ASSERT_FALSE(result.stop) << result.stop->reason();
  EXPECT_TRUE(result.observer.damages.empty()) << result.observer.damages.front().reason;
  EXPECT_EQ(result.checksumsChecked, 6);
  EXPECT_EQ(result.checksumsFailed, 0);
  const std::string dxf = test::withoutCarriageReturns(result.dxf);
  EXPECT_NE(dxf.find("\n  2\nENTITIES\n  0\nCIRCLE\n  8\n0\n 62\n     3\n 39\n2.0\n 10\n1.0\n 20\n1.0\n 30\n10.0"
                     "\n 40\n3.0\n1001\nSURVEY\n1070\n     5\n  0\nENDSEC"),
            std::string::npos)
      << dxf.substr(dxf.find("ENTITIES"));
}

// A built drawing of 400 POINT records, each naming its application in its extended data: the
// lookups of the application's name in the APPID table (42 bytes each, more than a record's 32)
// are not bytes that the walk reads, so the walk does not take them for records walked twice.
TEST(Release11Records, RecordsNamingTheirApplicationOftenerThanTheFileHoldsBytes) {
  test::Bytes records;
  for (int i = 0; i < 400; ++i)
    records.raw(test::entityRecord(
        2, 0, 0, test::Bytes().f64(i).f64(1),
        test::Common{.flat = true, .release11 = true, .extendedData = test::Bytes().u8(1).u16(1).str()}));
  const std::string drawing =
      test::DrawingBuilder("AC1009")
          .appids(37, {test::Bytes().u8(0x40).field("ACAD", 32).u16(0), test::Bytes().u8(0).field("SURVEY", 32).u16(0)})
          .entities(records)
          .build();
  ASSERT_LT(drawing.size(), 400u * 42);
  const test::MemoryTranslation result = test::translateInMemory(drawing, OutputLevel::release12);
  ASSERT_FALSE(result.stop) << result.stop->reason();
  EXPECT_TRUE(result.observer.damages.empty()) << result.observer.damages.front().reason;
  const std::string dxf = test::withoutCarriageReturns(result.dxf);
  EXPECT_NE(dxf.find("\n 10\n399.0\n 20\n1.0\n 30\n0.0\n1001\nSURVEY\n  0\nENDSEC"), std::string::npos)
      << dxf.substr(dxf.size() - 300);
}

// The viewport of TD1 with its extended data, as the drawing holds it: the application ACAD and
// its items, group by group. It and the line of TD1 (whose TILEMODE is 0) are entities of paper
// space (group 67): their extra flags give them the viewport index 1, the VX table's entry 1, which
// is the viewport's record at 1743.
TEST(Release11Drawings, ViewportWithItsExtendedData) {
  MORVANE_REQUIRE(requiredFolders());
  const std::string drawing = test::readFile(test::releasesFolder("ac1009/header__tree_depth__TD1.DWG").string());
  const std::string dxf = test::translateInMemory(drawing, OutputLevel::release12).dxf;
  EXPECT_NE(dxf.find("\r\nLINE\r\n  5\r\n24\r\n 67\r\n     1\r\n  8\r\n0\r\n 10\r\n"), std::string::npos);
  EXPECT_NE(dxf.find("\r\nVIEWPORT\r\n  5\r\n23\r\n 67\r\n     1\r\n  8\r\n0\r\n 10\r\n270.59626274065687\r\n "
                     "20\r\n148.5\r\n 30\r\n0.0\r\n"
                     " 40\r\n541.1925254813137\r\n 41\r\n297.0\r\n 69\r\n     1\r\n1001\r\nACAD\r\n1000\r\nMVIEW\r\n"
                     "1002\r\n{\r\n1070\r\n    16\r\n1010\r\n0.0\r\n1020\r\n0.0\r\n1030\r\n0.0\r\n"),
            std::string::npos);
}

// The extended entity data that the release's test suite asserts, group by group: the
// application (APPID entry 1, AME_ACAD_SOLIDS), a 16-bit 1 and, but for INSERT2, a 32-bit 50,
// behind the entity's other groups.
TEST(Release11Drawings, ExtendedDataGroupByGroup) {
  MORVANE_REQUIRE(requiredFolders());
  const std::string solids = "\r\n1001\r\nAME_ACAD_SOLIDS\r\n1070\r\n     1\r\n";
  for (const auto& [file, groups] : std::vector<std::pair<std::string, std::string>>{
           {"entity__circle__CIRCLE3", " 40\r\n3.0" + solids + "1071\r\n50\r\n  0\r\nENDSEC"},
           {"entity__arc__ARC2", " 51\r\n0.0" + solids + "1071\r\n50\r\n  0\r\nENDSEC"},
           {"entity__line__LINE3", " 31\r\n0.0" + solids + "1071\r\n50\r\n  0\r\nENDSEC"},
           {"entity__insert__INSERT2", " 30\r\n0.0" + solids + "  0\r\nENDSEC"},
       }) {
    SCOPED_TRACE(file);
    const std::string drawing = test::readFile(test::releasesFolder("ac1009/" + file + ".DWG").string());
    const test::MemoryTranslation result = test::translateInMemory(drawing, OutputLevel::release12);
    EXPECT_TRUE(result.observer.damages.empty());
    EXPECT_NE(result.dxf.find(groups), std::string::npos) << result.dxf.substr(result.dxf.find("ENTITIES"));
  }
}

// CIRCLE3 with the type of its second extended data item (a 16-bit integer) changed to one that
// no item has: the circle is written without its extended data, and the drawing is translated
// with a warning at the record's offset.
TEST(Release11Drawings, ExtendedDataThatDoesNotFitIsLeftOutWithAWarning) {
  MORVANE_REQUIRE(requiredFolders());
  std::string drawing = test::readFile(test::releasesFolder("ac1009/entity__circle__CIRCLE3.DWG").string());
  // The record at 1743: its 8-byte head, the extra flag byte, the 16-bit length, the APPID item
  // (3 bytes), then the type byte of the second item.
  ASSERT_EQ(static_cast<int>(drawing[1743 + 8 + 1 + 2 + 3]), 70);
  drawing[1743 + 8 + 1 + 2 + 3] = 99;
  const test::MemoryTranslation result = test::translateInMemory(drawing, OutputLevel::release12);
  ASSERT_FALSE(result.stop);
  const std::vector<test::RecordingObserver::Damage> expected = {
      {"the extended entity data of the entity record does not fit its bytes: the record is written without it", 1743},
      {"the checksum of the entity record does not match its bytes", 1743},
  };
  EXPECT_EQ(result.observer.damages, expected);
  EXPECT_NE(result.dxf.find(" 40\r\n3.0\r\n  0\r\nENDSEC"), std::string::npos);
}

// A copy of the reference drawing with one byte changed, its sizes kept, inside its header, a
// LAYER table entry (the table at offset 3059, 41 bytes an entry), its first entity record (a
// POINT at offset 1743), and the other parts that a checksum or a sentinel guards: the
// translation goes on, with the damage named at the part's offset.
TEST(Release11Drawings, ChangedByteFailsTheChecksumOrSentinelOfItsPart) {
  MORVANE_REQUIRE(requiredFolders());
  const std::string drawing = test::readFile(test::releasesFolder("reference/r11_entities-2d.dwg").string());
  struct Case {
    std::size_t changed;
    std::string reason;
    std::int64_t offset;
  };
  for (const Case& c : {
           Case{200, "the checksum of the drawing's header does not match its bytes", 0},
           Case{3059 + 41 + 30, "the checksum of LAYER table entry 1 does not match its bytes", 3059 + 41},
           Case{1743 + 12, "the checksum of the entity record does not match its bytes", 1743},
           // The APPID table at 4426 (ACAD, in its name's padding), a deleted record at 2081, the
           // ENDBLK of the first block definition at 4651 (its option bits), the auxiliary header
           // at 5246 (behind its sentinel, and in its last sentinel).
           Case{4426 + 30, "the checksum of APPID table entry 0 does not match its bytes", 4426},
           Case{2081 + 12, "the checksum of the deleted entity record does not match its bytes", 2081},
           Case{4651 + 6, "the checksum of the entity record does not match its bytes", 4651},
           Case{5246 + 20, "the checksum of the drawing's auxiliary header does not match its bytes", 5246 + 16},
           Case{5415,
                "the drawing's auxiliary header is missing: its sentinels and offset are not at the end of the file",
                5246},
           // The sentinels before the LAYER table (3059 - 16), behind the entity section (its end at
           // 2860) and before the block definitions (4559 - 16).
           Case{3043 + 3, "the sentinel before the LAYER table is missing", 3043},
           Case{2860 + 15, "the sentinel behind the entity section is missing", 2860},
           Case{4543, "the sentinel before the block definitions is missing", 4543},
       }) {
    SCOPED_TRACE(c.reason);
    std::string changed = drawing;
    changed[c.changed] = static_cast<char>(changed[c.changed] ^ 0x01);
    const test::MemoryTranslation result = test::translateInMemory(changed, OutputLevel::release12);
    ASSERT_FALSE(result.stop) << result.stop->reason();
    ASSERT_EQ(result.observer.damages.size(), 1u);
    EXPECT_EQ(result.observer.damages.front().reason, c.reason);
    EXPECT_EQ(result.observer.damages.front().offset, c.offset);
  }
}

// The texts of extended data are texts of the DXF's contents (so of the catalogue), under their
// entity's kind: the MVIEW of TD1's viewport.
TEST(Release11Drawings, ExtendedDataTextsAreTextsOfTheContents) {
  MORVANE_REQUIRE(requiredFolders());
  const std::string drawing = test::readFile(test::releasesFolder("ac1009/header__tree_depth__TD1.DWG").string());
  const DxfContents contents = readDxfContents(test::translateInMemory(drawing, OutputLevel::release12).dxf);
  EXPECT_EQ(contents.texts, (std::vector<DxfText>{{"VIEWPORT 1000", "MVIEW"}}));
}

// The Release 12 DXF of r11_entities-2d against the CAD program's export, but for these named
// differences: the dates, which the drawing holds as it was last saved, after the export was
// written; the variables that the
// translation's Release 12 HEADER holds for every release and the export of Release 11 leaves
// out (the code page, the active viewport's view, snap and grid, $FASTZOOM, $FLATLAND,
// $PSLTSCALE and $PLINEGEN); and the STYLE entries' font files, to which Release 12 gives the
// extension ".shx" (the export's "txt" is "txt.shx").
TEST(Release11Reference, AgreesWithTheCadExport) {
  MORVANE_REQUIRE(requiredFolders());
  MORVANE_REQUIRE(test::pythonMissing(true));
  test::expectAgreesWithExport(
      "r11_entities-2d", OutputLevel::release12,
      {.valuesApart = {"$TDUPDATE", "$TDINDWG", "$TDUSRTIMER"},
       .translationOnly = {"$DWGCODEPAGE", "$VIEWCTR", "$VIEWSIZE", "$VIEWDIR", "$SNAPMODE", "$SNAPUNIT", "$SNAPBASE",
                           "$SNAPANG", "$SNAPSTYLE", "$SNAPISOPAIR", "$GRIDMODE", "$GRIDUNIT", "$FASTZOOM", "$FLATLAND",
                           "$PSLTSCALE", "$PLINEGEN"},
       .entryGroupsApart = {"STYLE 3"}});
}

// The DIMSTYLE and VX entries' checksums: LINE1's DIMSTYLE entry at 3048 and TD1's VX entry 0 at
// 3690, each with a byte of its name's padding changed.
TEST(Release11Drawings, ChangedByteFailsTheChecksumOfItsDimstyleOrVxEntry) {
  MORVANE_REQUIRE(requiredFolders());
  for (const auto& [file, changed, reason, offset] :
       std::vector<std::tuple<std::string, std::size_t, std::string, int>>{
           {"entity__line__LINE1", 3048 + 20, "the checksum of DIMSTYLE table entry 0 does not match its bytes", 3048},
           {"header__tree_depth__TD1", 3690 + 10, "the checksum of VX table entry 0 does not match its bytes", 3690},
       }) {
    SCOPED_TRACE(file);
    std::string drawing = test::readFile(test::releasesFolder("ac1009/" + file + ".DWG").string());
    drawing[changed] = static_cast<char>(drawing[changed] ^ 0x01);
    const test::MemoryTranslation result = test::translateInMemory(drawing, OutputLevel::release12);
    ASSERT_FALSE(result.stop) << result.stop->reason();
    EXPECT_EQ(result.observer.damages, (std::vector<test::RecordingObserver::Damage>{{reason, offset}}));
  }
}

// The current dimension style ($DIMSTYLE, the DIMSTYLE table's index at header offset 1324) and
// the DIMSTYLE table as the drawings hold them: none and no entry in the reference drawing, which
// the CAD program's export writes as "*UNNAMED" and an empty table; STANDARD in LINE1, with its
// values.
TEST(Release11Drawings, DimensionStyleTableAndCurrentStyle) {
  MORVANE_REQUIRE(requiredFolders());
  const std::string standard =
      "\r\n  0\r\nTABLE\r\n  2\r\nDIMSTYLE\r\n 70\r\n     1\r\n  0\r\nDIMSTYLE\r\n  2\r\nSTANDARD\r\n 70\r\n    64\r\n"
      "  3\r\n\r\n  4\r\n\r\n  5\r\n\r\n  6\r\n\r\n  7\r\n\r\n 40\r\n1.0\r\n 41\r\n0.18\r\n 42\r\n0.0625\r\n"
      " 43\r\n0.38\r\n 44\r\n0.18\r\n 45\r\n0.0\r\n 46\r\n0.0\r\n 47\r\n0.0\r\n 48\r\n0.0\r\n140\r\n0.18\r\n"
      "141\r\n0.09\r\n142\r\n0.0\r\n143\r\n25.4\r\n144\r\n1.0\r\n145\r\n0.0\r\n146\r\n1.0\r\n147\r\n0.09\r\n"
      " 71\r\n     0\r\n 72\r\n     0\r\n 73\r\n     1\r\n 74\r\n     1\r\n 75\r\n     0\r\n 76\r\n     0\r\n"
      " 77\r\n     0\r\n 78\r\n     0\r\n170\r\n     0\r\n171\r\n     2\r\n172\r\n     0\r\n173\r\n     0\r\n"
      "174\r\n     0\r\n175\r\n     0\r\n176\r\n     0\r\n177\r\n     0\r\n178\r\n     0\r\n  0\r\nENDTAB\r\n"
      "  0\r\nENDSEC";
  for (const auto& [file, current, table] : std::vector<std::tuple<std::string, std::string, std::string>>{
           {"reference/r11_entities-2d.dwg", "*UNNAMED",
            "\r\n  0\r\nTABLE\r\n  2\r\nDIMSTYLE\r\n 70\r\n     0\r\n  0\r\nENDTAB\r\n  0\r\nENDSEC"},
           {"ac1009/entity__line__LINE1.DWG", "STANDARD", standard},
       }) {
    SCOPED_TRACE(file);
    const std::string drawing = test::readFile(test::releasesFolder(file).string());
    const std::string dxf = test::translateInMemory(drawing, OutputLevel::release12).dxf;
    EXPECT_NE(dxf.find("\r\n  9\r\n$DIMSTYLE\r\n  2\r\n" + current + "\r\n  9\r\n$DIMCLRD\r\n"), std::string::npos);
    EXPECT_NE(dxf.find(table), std::string::npos) << dxf.substr(dxf.find("DIMSTYLE\r\n 70"), 300);
  }
}

// A DIMSTYLE entry of 324 bytes: flags, name, a 16-bit word, 15 reals, 14 bytes, the texts
// $DIMPOST (16 bytes), $DIMAPOST (16), $DIMBLK (16), $DIMBLK1 (16) and $DIMBLK2 (66), the three
// colours, a byte, $DIMTFAC and $DIMGAP; the builder adds the checksum.
test::Bytes dimstyleEntry(std::string_view name, double textHeight, std::string_view postfix) {
  test::Bytes entry;
  entry.u8(0).field(name, 32).i16(-1);
  for (const double value : {1.0, 0.18, 0.0625, 0.38, 0.18, 0.0, 0.0, 0.0, 0.0, textHeight, 0.09, 0.0, 25.4, 1.0, 0.0})
    entry.f64(value);
  for (const int value : {1, 0, 1, 1, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0}) entry.u8(static_cast<unsigned>(value));
  entry.field(postfix, 16).field("", 16).field("ARROW", 16).field("", 16).field("DOT", 66);
  return entry.u16(1).u16(2).u16(3).u8(0).f64(1.5).f64(0.25);
}

const test::Common kRelease11Common{.release11 = true};

// A built Release 11 drawing with one record in its ENTITIES section, the DIMSTYLE entries
// STANDARD and SMALL (the current style), and two blocks, "*D" and "B".
std::string builtDrawing(const test::Bytes& record) {
  const test::Bytes definition = test::Bytes()
                                     .raw(test::entityRecord(12, 0, 0, test::Bytes().f64(0).f64(0), kRelease11Common))
                                     .raw(test::entityRecord(13, 0, 0, test::Bytes(), kRelease11Common));
  test::DrawingBuilder builder("AC1009");
  builder.layers(41, {test::Bytes().u8(0).field("0", 32).i16(7).u16(0)})
      .dimstyles(324, {dimstyleEntry("STANDARD", 0.18, ""), dimstyleEntry("SMALL", 0.1, "mm")})
      .headerAt(1324, test::Bytes().u16(1))
      .block(1, "*D", definition)
      .block(0, "B", definition)
      .entities(record);
  return builder.build();
}

// A built drawing's DIMSTYLE table, entry by entry, with its current style.
TEST(Release11Drawings, BuiltDimensionStyles) {
  const test::MemoryTranslation result =
      test::translateInMemory(builtDrawing(test::Bytes()), OutputLevel::release12, "styles.dwg");
  ASSERT_FALSE(result.stop) << result.stop->reason();
  EXPECT_TRUE(result.observer.damages.empty()) << result.observer.damages.front().reason;
  EXPECT_NE(result.dxf.find("\r\n$DIMSTYLE\r\n  2\r\nSMALL\r\n"), std::string::npos);
  const std::string small =
      "\r\n  0\r\nDIMSTYLE\r\n  2\r\nSMALL\r\n 70\r\n     0\r\n  3\r\nmm\r\n  4\r\n\r\n  5\r\nARROW\r\n  6\r\n\r\n"
      "  7\r\nDOT\r\n 40\r\n1.0\r\n 41\r\n0.18\r\n 42\r\n0.0625\r\n 43\r\n0.38\r\n 44\r\n0.18\r\n 45\r\n0.0\r\n"
      " 46\r\n0.0\r\n 47\r\n0.0\r\n 48\r\n0.0\r\n140\r\n0.1\r\n141\r\n0.09\r\n142\r\n0.0\r\n143\r\n25.4\r\n"
      "144\r\n1.0\r\n145\r\n0.0\r\n146\r\n1.5\r\n147\r\n0.25\r\n 71\r\n     1\r\n 72\r\n     0\r\n 73\r\n     1\r\n"
      " 74\r\n     1\r\n 75\r\n     0\r\n 76\r\n     0\r\n 77\r\n     0\r\n 78\r\n     0\r\n170\r\n     0\r\n"
      "171\r\n     2\r\n172\r\n     0\r\n173\r\n     0\r\n174\r\n     0\r\n175\r\n     0\r\n176\r\n     1\r\n"
      "177\r\n     2\r\n178\r\n     3\r\n  0\r\nENDTAB";
  EXPECT_NE(result.dxf.find("\r\nTABLE\r\n  2\r\nDIMSTYLE\r\n 70\r\n     2\r\n  0\r\nDIMSTYLE\r\n  2\r\nSTANDARD\r\n"),
            std::string::npos);
  EXPECT_NE(result.dxf.find(small), std::string::npos)
      << result.dxf.substr(result.dxf.find("DIMSTYLE\r\n  2\r\nSMALL"));
}

// The fields that Release 11 and 12 add to DIMENSION, ATTDEF, ATTRIB, VERTEX and INSERT records,
// each in a built drawing, as the DXF groups they are: behind the fields the earlier releases
// have, in the record's order.
TEST(Release11Drawings, NewFieldsOfTheRecordsAsDxfGroups) {
  const double quarter = 1.5707963267948966;  // 90 degrees
  const test::Bytes upsideDown = test::Bytes().f64(0).f64(-1).f64(0);
  struct Case {
    const char* what;
    test::Bytes record;
    std::string groups;
  };
  const Case cases[] = {
      {"DIMENSION: text rotation 53 (0x400), extrusion (0x4000), style 3 (0x8000), block index 16 bits",
       test::entityRecord(
           23, 0, 0xc402,
           test::Bytes().u16(0).f64(1).f64(2).f64(3).f64(4).f64(5).u8(1).f64(quarter).raw(upsideDown).u16(1),
           kRelease11Common),
       "\r\nDIMENSION\r\n  8\r\n0\r\n  2\r\n*D0\r\n 10\r\n1.0\r\n 20\r\n2.0\r\n 30\r\n3.0\r\n 11\r\n4.0\r\n "
       "21\r\n5.0\r\n"
       " 31\r\n0.0\r\n 70\r\n     1\r\n 53\r\n90.0\r\n210\r\n0.0\r\n220\r\n-1.0\r\n230\r\n0.0\r\n  3\r\nSMALL\r\n  "
       "0\r\n"},
      {"ATTDEF: extrusion (0x100), vertical alignment 74 (0x200)",
       test::entityRecord(15, 0, 0x302,
                          test::Bytes()
                              .f64(1)
                              .f64(2)
                              .f64(0.5)
                              .counted("D")
                              .counted("P")
                              .counted("T")
                              .u8(0)
                              .f64(quarter)
                              .raw(upsideDown)
                              .u8(3),
                          kRelease11Common),
       "\r\nATTDEF\r\n  8\r\n0\r\n 10\r\n1.0\r\n 20\r\n2.0\r\n 30\r\n0.0\r\n 40\r\n0.5\r\n  1\r\nD\r\n  3\r\nP\r\n"
       "  2\r\nT\r\n 70\r\n     0\r\n 50\r\n90.0\r\n210\r\n0.0\r\n220\r\n-1.0\r\n230\r\n0.0\r\n 74\r\n     3\r\n  "
       "0\r\n"},
      {"ATTRIB: vertical alignment 74 (0x200) alone",
       test::entityRecord(16, 0, 0x200, test::Bytes().f64(1).f64(2).f64(0.5).counted("V").counted("T").u8(1).u8(2),
                          kRelease11Common),
       "\r\nATTRIB\r\n  8\r\n0\r\n 10\r\n1.0\r\n 20\r\n2.0\r\n 30\r\n0.0\r\n 40\r\n0.5\r\n  1\r\nV\r\n  2\r\nT\r\n"
       " 70\r\n     1\r\n 74\r\n     2\r\n  0\r\n"},
      {"VERTEX: polyface mesh indexes 71 to 74 (0x20 to 0x100), no point (0x4000)",
       test::entityRecord(20, 0, 0x41e8, test::Bytes().u8(128).i16(1).i16(-2).i16(3).i16(-4), kRelease11Common),
       "\r\nVERTEX\r\n  8\r\n0\r\n 10\r\n0.0\r\n 20\r\n0.0\r\n 30\r\n0.0\r\n 70\r\n   128\r\n 71\r\n     1\r\n"
       " 72\r\n    -2\r\n 73\r\n     3\r\n 74\r\n    -4\r\n  0\r\n"},
      {"VERTEX: a point with its index 71",
       test::entityRecord(20, 0, 0x28, test::Bytes().f64(7).f64(8).u8(192).i16(5),
                          test::Common{.hasElevation = true, .elevation = 2, .release11 = true}),
       "\r\nVERTEX\r\n  8\r\n0\r\n 10\r\n7.0\r\n 20\r\n8.0\r\n 30\r\n2.0\r\n 70\r\n   192\r\n 71\r\n     5\r\n  0\r\n"},
      {"INSERT: its own flag word's every field, block index 1 in 16 bits",
       test::entityRecord(14, 0, 0x1ff,
                          test::Bytes()
                              .u16(1)
                              .f64(1)
                              .f64(2)
                              .f64(0.5)
                              .f64(0.25)
                              .f64(quarter)
                              .f64(2)
                              .i16(3)
                              .i16(4)
                              .f64(1.5)
                              .f64(2.5)
                              .raw(upsideDown),
                          kRelease11Common),
       "\r\nINSERT\r\n  8\r\n0\r\n  2\r\nB\r\n 10\r\n1.0\r\n 20\r\n2.0\r\n 30\r\n0.0\r\n 41\r\n0.5\r\n 42\r\n0.25\r\n"
       " 50\r\n90.0\r\n 43\r\n2.0\r\n 70\r\n     3\r\n 71\r\n     4\r\n 44\r\n1.5\r\n 45\r\n2.5\r\n210\r\n0.0\r\n"
       "220\r\n-1.0\r\n230\r\n0.0\r\n  0\r\n"},
      {"INSERT: block index 257, which no block has, in 16 bits",
       test::entityRecord(14, 0, 0, test::Bytes().u16(257).f64(1).f64(2), kRelease11Common),
       "\r\nINSERT\r\n  8\r\n0\r\n  2\r\nMISSING_257\r\n 10\r\n1.0\r\n 20\r\n2.0\r\n 30\r\n0.0\r\n  0\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const test::MemoryTranslation result =
        test::translateInMemory(builtDrawing(c.record), OutputLevel::release12, "built.dwg");
    ASSERT_FALSE(result.stop) << result.stop->reason();
    EXPECT_TRUE(result.observer.damages.empty()) << result.observer.damages.front().reason;
    EXPECT_NE(result.dxf.find(c.groups), std::string::npos) << result.dxf.substr(result.dxf.find("ENTITIES"));
  }
}

// The new fields in one built drawing that ezdxf loads and audits without a finding: a polyface
// mesh (POLYLINE 70 64, three vertices and a face record of indexes 1, 2 and -3), a DIMENSION of
// style SMALL with its text rotation and extrusion, an INSERT of every field and an ATTDEF with its
// vertical alignment.
TEST(Release11Drawings, EzdxfLoadsTheNewFields) {
  MORVANE_REQUIRE(test::pythonMissing(true));
  const double quarter = 1.5707963267948966;
  const test::Bytes upsideDown = test::Bytes().f64(0).f64(-1).f64(0);
  test::Bytes records;
  records.raw(test::entityRecord(19, 0, 0x31, test::Bytes().u8(64).u16(3).u16(1),
                                 test::Common{.extraFlags = 0x80, .release11 = true}));
  for (const double x : {0.0, 1.0, 0.0})
    records.raw(
        test::entityRecord(20, 0, 0x08, test::Bytes().f64(x).f64(x == 0.0 ? 0.0 : 1.0).u8(192), kRelease11Common));
  records.raw(test::entityRecord(20, 0, 0x40e8, test::Bytes().u8(128).i16(1).i16(2).i16(-3), kRelease11Common));
  records.raw(test::entityRecord(17, 0, 0, test::Bytes().u32(0), kRelease11Common));
  records.raw(test::entityRecord(
      23, 0, 0xc402, test::Bytes().u16(0).f64(1).f64(2).f64(0).f64(4).f64(5).u8(1).f64(quarter).raw(upsideDown).u16(1),
      kRelease11Common));
  records.raw(test::entityRecord(
      14, 0, 0x1ff,
      test::Bytes().u16(1).f64(1).f64(2).f64(0.5).f64(0.25).f64(quarter).f64(2).i16(3).i16(4).f64(1.5).f64(2.5).raw(
          upsideDown),
      kRelease11Common));
  records.raw(test::entityRecord(
      15, 0, 0x202,
      test::Bytes().f64(1).f64(2).f64(0.5).counted("D").counted("P").counted("T").u8(0).f64(quarter).u8(3),
      kRelease11Common));
  const test::MemoryTranslation result =
      test::translateInMemory(builtDrawing(records), OutputLevel::release12, "new.dwg");
  ASSERT_FALSE(result.stop) << result.stop->reason();
  EXPECT_TRUE(result.observer.damages.empty()) << result.observer.damages.front().reason;
  test::ScratchDirectory scratch;
  const std::string dxf = scratch.file("new.dxf");
  test::writeFile(dxf, result.dxf);
  const test::CommandResult check =
      test::runPythonScript("dxf_reader_check.py", {"check", "--entities", "POLYLINE:4,DIMENSION,INSERT,ATTDEF", dxf});
  EXPECT_EQ(check.exitCode, 0) << check.output;
}

// Paper space: a built LINE whose extra flags give it a viewport index carries group 67; one with
// extended data alone (mode bit 0x40 too) does not.
TEST(Release11Drawings, EntitiesWithAViewportIndexAreOfPaperSpace) {
  const test::Bytes points = test::Bytes().f64(1).f64(2).f64(3).f64(4);
  const std::string appid = std::string("\x01\x00\x00", 3);  // the item of the application, APPID entry 0
  struct Case {
    test::Common common;
    std::string head;
  };
  for (const Case& c : {
           Case{test::Common{.flat = true, .release11 = true, .viewport = 1},
                "\r\nLINE\r\n 67\r\n     1\r\n  8\r\n0\r\n"},
           Case{test::Common{.flat = true, .handle = "\x2a", .release11 = true, .viewport = 1},
                "\r\nLINE\r\n  5\r\n2A\r\n 67\r\n     1\r\n  8\r\n0\r\n"},
           Case{test::Common{.flat = true, .release11 = true, .extendedData = appid}, "\r\nLINE\r\n  8\r\n0\r\n"},
       }) {
    SCOPED_TRACE(c.head);
    const test::MemoryTranslation result = test::translateInMemory(
        builtDrawing(test::entityRecord(1, 0, 0, points, c.common)), OutputLevel::release12, "space.dwg");
    ASSERT_FALSE(result.stop) << result.stop->reason();
    EXPECT_NE(result.dxf.find(c.head + " 10\r\n1.0\r\n"), std::string::npos)
        << result.dxf.substr(result.dxf.find("ENTITIES"));
  }
}

// The auxiliary header of the reference drawing, its last 170 bytes, and the VX entries of TD1
// (43 bytes each from 3690) and its auxiliary header (4026 - 170) are among the bytes not
// translated; a drawing without an auxiliary header (its last sentinel changed) has none there.
TEST(Release11Drawings, AuxiliaryHeaderAndVxEntriesAreNotTranslated) {
  MORVANE_REQUIRE(requiredFolders());
  const auto stretches = [](const std::string& drawing) {
    return untranslatedBytes(kRelease11,
                             std::span(reinterpret_cast<const std::uint8_t*>(drawing.data()), drawing.size()));
  };
  std::string reference = test::readFile(test::releasesFolder("reference/r11_entities-2d.dwg").string());
  const UntranslatedBytes auxiliary{5246, 170, "auxiliary header"};
  EXPECT_EQ(stretches(reference).back(), auxiliary);
  reference.back() = 0;
  EXPECT_NE(stretches(reference).back(), auxiliary);
  const std::vector<UntranslatedBytes> td1 =
      stretches(test::readFile(test::releasesFolder("ac1009/header__tree_depth__TD1.DWG").string()));
  ASSERT_GE(td1.size(), 3u);
  EXPECT_EQ(std::vector<UntranslatedBytes>(td1.end() - 3, td1.end()),
            (std::vector<UntranslatedBytes>{
                {3690, 43, "VX entry 0"}, {3733, 43, "VX entry 1"}, {3856, 170, "auxiliary header"}}));
}

TEST(Release11Drawings, EzdxfLoadsEveryDxf) {
  MORVANE_REQUIRE(requiredFolders());
  MORVANE_REQUIRE(test::pythonMissing(true));
  test::ScratchDirectory scratch;
  std::vector<std::string> arguments = {"check"};
  for (const DrawingRecords& d : kDrawings) {
    const std::string drawing = test::readFile(test::releasesFolder(d.file).string());
    const std::string dxf = scratch.file(fs::path(d.file).stem().string() + ".dxf");
    test::writeFile(dxf, test::translateInMemory(drawing, OutputLevel::release12, d.file).dxf);
    arguments.push_back(dxf);
  }
  const test::CommandResult result = test::runPythonScript("dxf_reader_check.py", arguments);
  EXPECT_EQ(result.exitCode, 0) << result.output;
}

}  // namespace
}  // namespace morvane
