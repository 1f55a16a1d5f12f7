// Release 11 and 12 drawings (AC1009): the drawings of ../shared/releases/ac1009 and the
// reference one, translated at Release 12 with their records, and loaded by ezdxf.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dxf/dxf_contents.h"
#include "support/corpus.h"
#include "support/drawing_builder.h"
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

// The kinds of the ENTITIES section of a DXF text, comma-separated: the value of every group 0
// between "ENTITIES" and "ENDSEC".
std::string entityKinds(const std::string& dxf) {
  const std::size_t start = dxf.find("\r\n  2\r\nENTITIES\r\n");
  const std::size_t end = dxf.find("\r\n  0\r\nENDSEC", start);
  std::string kinds;
  const std::string marker = "\r\n  0\r\n";
  for (std::size_t at = dxf.find(marker, start); at != std::string::npos && at < end; at = dxf.find(marker, at + 1)) {
    const std::size_t value = at + marker.size();
    kinds += (kinds.empty() ? "" : ",") + dxf.substr(value, dxf.find("\r\n", value) - value);
  }
  return kinds;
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
    EXPECT_EQ(entityKinds(result.dxf), d.kinds);
    EXPECT_TRUE(result.dxf.starts_with("  0\r\nSECTION\r\n  2\r\nHEADER\r\n  9\r\n$ACADVER\r\n  1\r\nAC1009\r\n"));
    EXPECT_TRUE(result.dxf.ends_with("\r\n  0\r\nENDSEC\r\n  0\r\nEOF"));
    // The current linetype: BYLAYER (the 16-bit index 0x7fff) but in LINE3, drawn with DOT.
    const std::string celtype = std::string(d.file) == "ac1009/entity__line__LINE3.DWG" ? "DOT" : "BYLAYER";
    EXPECT_NE(result.dxf.find("\r\n$CELTYPE\r\n  6\r\n" + celtype + "\r\n"), std::string::npos);
  }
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
