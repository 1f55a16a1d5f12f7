// Release 11 and 12 drawings (AC1009): the drawings of ../shared/releases/ac1009 and the
// reference one, translated at Release 12 with their records and the values that the release's
// public test suite asserts; the reference drawing against the CAD program's own export; and
// every DXF loaded by ezdxf.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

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

// The viewport of TD1 with its extended data, as the drawing holds it: the application ACAD and
// its items, group by group.
TEST(Release11Drawings, ViewportWithItsExtendedData) {
  MORVANE_REQUIRE(requiredFolders());
  const std::string drawing = test::readFile(test::releasesFolder("ac1009/header__tree_depth__TD1.DWG").string());
  const std::string dxf = test::translateInMemory(drawing, OutputLevel::release12).dxf;
  EXPECT_NE(
      dxf.find("\r\nVIEWPORT\r\n  5\r\n23\r\n  8\r\n0\r\n 10\r\n270.59626274065687\r\n 20\r\n148.5\r\n 30\r\n0.0\r\n"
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
// LAYER table entry (the table at offset 3059, 41 bytes an entry) and its first entity record (a
// POINT at offset 1743): the translation goes on, with the damage named at the part's offset.
TEST(Release11Drawings, ChangedByteFailsTheChecksumOfItsPart) {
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
// written; $DIMSTYLE, which the translation does not write yet; the variables that the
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
       .exportOnly = {"$DIMSTYLE"},
       .entryGroupsApart = {"STYLE 3"}});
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
