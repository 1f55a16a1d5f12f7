// Release 2.10 drawings (AC2.10): REPEAT and ENDREP records in a built drawing; the drawings of
// ../shared/releases/ac2_10 and the reference ones at the release's own level and at Release 12, their records and
// the values that the release's public test suite asserts, the CAD program's export, and every DXF read by ezdxf, a
// reader written elsewhere.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/asserted_values.h"
#include "support/cad_export.h"
#include "support/corpus.h"
#include "support/drawing_builder.h"
#include "support/dxf_entities.h"
#include "support/entity_run.h"
#include "support/mixed_drawing.h"
#include "support/python_check.h"
#include "support/release_checks.h"
#include "support/scratch_directory.h"
#include "support/shell_command.h"
#include "support/translate_in_memory.h"
#include "translate/translate_drawing.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

// The levels of a Release 2.10 drawing: its own and Release 12.
constexpr OutputLevel kLevels[] = {OutputLevel::release210, OutputLevel::release12};

// The ENTITIES of a 2.10 drawing whose entity section holds `records`, at `level`, the reals in
// their shortest form, as text and as (code, value) pairs; and the run's entity counts.
struct RecordsRun {
  std::string dxf;
  std::vector<std::pair<int, std::string>> pairs;
  EntityCounts counts;
  std::vector<std::string> damages;
  std::string stop;
};
RecordsRun release210Records(const Bytes& records, OutputLevel level = OutputLevel::release12) {
  test::EntityRun entityRun(test::DrawingBuilder("AC2.10").entities(records).build());
  test::registerTestNames(entityRun.run);
  entityRun.run.level = level;
  entityRun.run.dxf.setValueForm({true, nullptr});
  RecordsRun result;
  try {
    entityRun.translateSection();
  } catch (const TranslationStop& stop) {
    result.stop = stop.reason();
  }
  result.dxf = entityRun.dxf();
  result.pairs = test::pairsOf(result.dxf);
  result.counts = entityRun.run.entitiesWritten;
  for (const auto& damage : entityRun.observer.damages) result.damages.push_back(damage.reason);
  return result;
}

Bytes line(double x1, double y1, double x2, double y2, unsigned layer = 0) {
  return test::entityRecord(1, layer, 0, Bytes().f64(x1).f64(y1).f64(x2).f64(y2));
}
Bytes endrep(int columns, int rows, double columnSpacing, double rowSpacing, unsigned layer = 0) {
  return test::entityRecord(6, layer, 0, Bytes().i16(columns).i16(rows).f64(columnSpacing).f64(rowSpacing));
}

// The points of the LINEs among `pairs`, "x1 y1 x2 y2" each.
std::vector<std::string> linePoints(const std::vector<std::pair<int, std::string>>& pairs) {
  std::vector<std::string> lines;
  for (const auto& [code, value] : pairs) {
    if (code == 0 && value == "LINE") lines.emplace_back();
    if (!lines.empty() && (code == 10 || code == 20 || code == 11 || code == 21))
      lines.back() += (lines.back().empty() ? "" : " ") + value;
  }
  return lines;
}

// Release 12 has no REPEAT: the entities between REPEAT and ENDREP are written columns x rows
// times, copy (i, j) moved by i column spacings along X and j row spacings along Y, and counted.
TEST(Release210Records, RepeatedEntitiesAreWrittenOutColumnsByRows) {
  const Bytes repeat = test::entityRecord(5, 0, 0, Bytes());
  const RecordsRun run = release210Records(Bytes()
                                               .raw(line(-5, -5, -6, -6))
                                               .raw(repeat)
                                               .raw(line(0, 0, 1, 0.5))
                                               .raw(endrep(2, 3, 10, 100))
                                               .raw(line(7, 7, 8, 8)));
  EXPECT_EQ(run.stop, "");
  EXPECT_EQ(linePoints(run.pairs),
            (std::vector<std::string>{"-5.0 -5.0 -6.0 -6.0", "0.0 0.0 1.0 0.5", "10.0 0.0 11.0 0.5",
                                      "0.0 100.0 1.0 100.5", "10.0 100.0 11.0 100.5", "0.0 200.0 1.0 200.5",
                                      "10.0 200.0 11.0 200.5", "7.0 7.0 8.0 8.0"}));
  EXPECT_EQ(run.counts.at("LINE"), 8);
  EXPECT_TRUE(run.damages.empty());
}

// The release's own level writes the REPEAT and ENDREP records as entities, as the CAD program's
// export does: the head and common properties of each, the entities between them once, and the
// ENDREP's columns, rows and spacings; each is counted as an entity of its kind.
TEST(Release210Records, OwnLevelWritesRepeatAndEndrepRecords) {
  const test::Common red{.colour = 1};
  const RecordsRun run = release210Records(Bytes()
                                               .raw(test::entityRecord(5, 1, 0, Bytes(), red))
                                               .raw(line(0, 0, 1, 0.5, 1))
                                               .raw(endrep(2, 3, 10, 100, 1))
                                               .raw(line(7, 7, 8, 8, 1)),
                                           OutputLevel::release210);
  EXPECT_EQ(run.stop, "");
  EXPECT_EQ(run.dxf,
            "\nREPEAT\n  8\nWALLS\n 62\n     1\n"
            "  0\nLINE\n  8\nWALLS\n 10\n0.0\n 20\n0.0\n 11\n1.0\n 21\n0.5\n"
            "  0\nENDREP\n  8\nWALLS\n 70\n     2\n 71\n     3\n 40\n10.0\n 41\n100.0\n"
            "  0\nLINE\n  8\nWALLS\n 10\n7.0\n 20\n7.0\n 11\n8.0\n 21\n8.0\n  0\nENDSEC");
  EXPECT_EQ(run.counts, (EntityCounts{{"ENDREP", 1}, {"LINE", 2}, {"REPEAT", 1}}));
  EXPECT_TRUE(run.damages.empty());
}

// At both levels an ENDREP without a REPEAT is passed over with a warning; counts below 1 stop the
// run.
TEST(Release210Records, EndrepWithoutRepeatOrWithoutCopies) {
  for (const OutputLevel level : kLevels) {
    SCOPED_TRACE(static_cast<int>(level));
    const RecordsRun lone = release210Records(Bytes().raw(line(0, 0, 1, 1)).raw(endrep(2, 2, 1, 1)), level);
    EXPECT_EQ(linePoints(lone.pairs), (std::vector<std::string>{"0.0 0.0 1.0 1.0"}));
    EXPECT_EQ(test::entityKinds("  0\nSECTION\n  2\nENTITIES\n  0" + lone.dxf), "LINE");
    EXPECT_EQ(lone.damages,
              (std::vector<std::string>{"an ENDREP record without a REPEAT record before it is passed over"}));
    const RecordsRun none = release210Records(
        Bytes().raw(test::entityRecord(5, 0, 0, Bytes())).raw(line(0, 0, 1, 1)).raw(endrep(0, 2, 1, 1)), level);
    EXPECT_NE(none.stop.find("its ENDREP record repeats its entities in 0 columns and 2 rows"), std::string::npos)
        << none.stop;
  }
}

// At both levels a REPEAT record whose ENDREP does not come before the entities end leaves its
// entities written once, with a warning; the release's own level takes the REPEAT back, so that
// the DXF holds none without its ENDREP.
TEST(Release210Records, RepeatWithoutEndrepLeavesTheEntitiesOnce) {
  for (const OutputLevel level : kLevels) {
    SCOPED_TRACE(static_cast<int>(level));
    const RecordsRun run = release210Records(
        Bytes().raw(line(0, 0, 1, 1, 1)).raw(test::entityRecord(5, 1, 0, Bytes())).raw(line(2, 2, 3, 3, 1)), level);
    EXPECT_EQ(run.stop, "");
    EXPECT_EQ(linePoints(run.pairs), (std::vector<std::string>{"0.0 0.0 1.0 1.0", "2.0 2.0 3.0 3.0"}));
    EXPECT_EQ(test::entityKinds("  0\nSECTION\n  2\nENTITIES\n  0" + run.dxf), "LINE,LINE");
    EXPECT_EQ(run.counts, (EntityCounts{{"LINE", 2}}));
    EXPECT_EQ(run.damages,
              (std::vector<std::string>{"a REPEAT record without an ENDREP record: its entities are written once"}));
  }
}

// The benchmarks' drawing of the release (bench/generate_drawing AC2.10) translates at both levels
// without a warning: its own level writes each REPEAT with its ENDREP, Release 12 none of them
// and more lines and circles, the copies.
TEST(Release210Records, BenchmarkDrawingTranslatesAtBothLevels) {
  const std::string drawing = test::mixedDrawing(3000, "AC2.10").bytes;
  std::map<OutputLevel, EntityCounts> counts;
  for (const OutputLevel level : kLevels) {
    SCOPED_TRACE(static_cast<int>(level));
    const test::MemoryTranslation result = test::translateInMemory(drawing, level);
    ASSERT_FALSE(result.stop) << result.stop->reason();
    EXPECT_TRUE(result.observer.damages.empty()) << result.observer.damages.front().reason;
    for (const auto& [code, kind] : test::pairsOf(result.dxf))
      if (code == 0) ++counts[level][kind];
  }
  EntityCounts& own = counts[OutputLevel::release210];
  EntityCounts& release12 = counts[OutputLevel::release12];
  EXPECT_GT(own["REPEAT"], 0);
  EXPECT_EQ(own["REPEAT"], own["ENDREP"]);
  EXPECT_EQ(release12["REPEAT"] + release12["ENDREP"], 0);
  EXPECT_GT(release12["LINE"] + release12["CIRCLE"], own["LINE"] + own["CIRCLE"]);
  for (const char* kind : {"3DLINE", "3DFACE", "DIMENSION"}) EXPECT_EQ(own[kind] + release12[kind], 0) << kind;
}

std::string requiredFolders() {
  for (const char* sub : {"ac2_10", "reference"})
    if (std::string missing = test::folderMissing(test::releasesFolder(sub)); !missing.empty()) return missing;
  return "";
}

// The ENTITIES of the drawings that hold any, by kind, as their records hold them (read with the
// release's description, not by Morvane); every other drawing of the folder holds none.
const std::map<std::string, std::string> kEntityKinds = {
    {"entity__arc__ARC1.DWG", "ARC"},
    {"entity__attdef__ATTDEF1.DWG", "ATTDEF"},
    {"entity__attdef__ATTDEF2.DWG", "ATTDEF"},
    {"entity__attrib__ATTRIB1.DWG", "INSERT,ATTRIB,SEQEND"},
    {"entity__circle__CIRCLE1.DWG", "CIRCLE"},
    {"entity__line__LINE1.DWG", "LINE"},
    {"entity__line__LINE2.DWG", "LINE"},
    {"entity__point__POINT1.DWG", "POINT"},
    {"entity__point__POINT2.DWG", "POINT"},
    {"entity__polyline__PLINE1.DWG", "POLYLINE,VERTEX,VERTEX,VERTEX,VERTEX,SEQEND"},
    {"entity__seqend__PLINE1.DWG", "POLYLINE,VERTEX,VERTEX,VERTEX,VERTEX,SEQEND"},
    {"entity__shape__SHAPE1.DWG", "SHAPE"},
    {"entity__solid__SOLID1.DWG", "SOLID"},
    {"entity__text__TEXT1.DWG", "TEXT"},
    {"entity__trace__TRACE1.DWG", "TRACE"},
    {"entity__vertex__PLINE1.DWG", "POLYLINE,VERTEX,VERTEX,VERTEX,VERTEX,SEQEND"},
    // REPEAT, LINE, ENDREP of 3 columns and 3 rows
    {"entity__repeat_begin__REPEAT1.DWG", "LINE,LINE,LINE,LINE,LINE,LINE,LINE,LINE,LINE"},
    {"entity__repeat_end__REPEAT1.DWG", "LINE,LINE,LINE,LINE,LINE,LINE,LINE,LINE,LINE"},
    // the export's kinds, its REPEAT, POINT, ENDREP of 3 columns and 2 rows written out
    {"r2.10_entities.dwg",
     "POINT,LINE,ARC,CIRCLE,TEXT,TRACE,POINT,POINT,POINT,POINT,POINT,POINT,INSERT,SHAPE,SOLID,ATTDEF,INSERT,ATTRIB,"
     "SEQEND,POLYLINE,VERTEX,VERTEX,VERTEX,SEQEND"},
    {"header__axis__BLANK.DWG", "LINE"},
    {"header__axis_value_x__BLANK.DWG", "LINE"},
    {"header__axis_value_y__BLANK.DWG", "LINE"},
    {"header__current_layer_index__BLANK.DWG", "LINE"},
    {"header__entities_end__LINE1.DWG", "LINE"},
    {"header__entities_start__LINE1.DWG", "LINE"},
    {"header__limits_max_x__BLANK.DWG", "LINE"},
    {"header__limits_max_y__BLANK.DWG", "LINE"},
    {"header__limits_min_x__BLANK.DWG", "LINE"},
    {"header__limits_min_y__BLANK.DWG", "LINE"},
    {"header__linear_units_format__BLANK.DWG", "LINE"},
    {"header__linear_units_precision__BLANK.DWG", "LINE"},
    {"header__linetype_scale__BLANK.DWG", "LINE"},
    {"header__text_size__BLANK.DWG", "LINE"},
    {"header__trace_width__BLANK.DWG", "LINE"},
    {"table__block__BLOCK2.DWG", "LINE,LINE,LINE,LINE,INSERT"},
    {"table__block__BLOCK3.DWG", "INSERT,ATTRIB,SEQEND"},
};
// The drawings whose ENTITIES differ at the release's own level, which writes the REPEAT and ENDREP
// records and the entities between them once.
const std::map<std::string, std::string> kOwnLevelKinds = {
    {"entity__repeat_begin__REPEAT1.DWG", "REPEAT,LINE,ENDREP"},
    {"entity__repeat_end__REPEAT1.DWG", "REPEAT,LINE,ENDREP"},
    {"r2.10_entities.dwg",
     "POINT,LINE,ARC,CIRCLE,TEXT,TRACE,REPEAT,POINT,ENDREP,INSERT,SHAPE,SOLID,ATTDEF,INSERT,ATTRIB,SEQEND,POLYLINE,"
     "VERTEX,VERTEX,VERTEX,SEQEND"},
};

// The ENTITIES by kind of drawing `name` at `level`, as the records hold them.
std::string expectedKinds(const std::string& name, OutputLevel level) {
  if (const auto own = kOwnLevelKinds.find(name); level == OutputLevel::release210 && own != kOwnLevelKinds.end())
    return own->second;
  const auto kinds = kEntityKinds.find(name);
  return kinds == kEntityKinds.end() ? "" : kinds->second;
}

std::vector<fs::path> drawings() {
  std::vector<fs::path> paths = test::drawingsBelow(test::releasesFolder("ac2_10"));
  paths.push_back(test::releasesFolder("reference/r2.10_block.dwg"));
  paths.push_back(test::releasesFolder("reference/r2.10_entities.dwg"));
  return paths;
}

TEST(Release210Drawings, EveryDrawingTranslatesAtBothLevelsWithItsRecords) {
  MORVANE_REQUIRE(requiredFolders());
  EXPECT_EQ(test::drawingsBelow(test::releasesFolder("ac2_10")).size(), 179u);
  for (const fs::path& path : drawings()) {
    const std::string name = path.filename().string();
    for (const OutputLevel level : kLevels) {
      SCOPED_TRACE(name + " at level " + std::to_string(static_cast<int>(level)));
      const test::MemoryTranslation result = test::translateInMemory(test::readFile(path.string()), level, name);
      ASSERT_FALSE(result.stop) << result.stop->reason();
      EXPECT_TRUE(result.observer.damages.empty()) << result.observer.damages.front().reason;
      EXPECT_EQ(test::entityKinds(result.dxf), expectedKinds(name, level));
      const std::string acadver = level == OutputLevel::release210 ? "AC2.10" : "AC1009";
      EXPECT_TRUE(result.dxf.starts_with("  0\r\nSECTION\r\n  2\r\nHEADER\r\n  9\r\n$ACADVER\r\n  1\r\n" + acadver));
      EXPECT_TRUE(result.dxf.ends_with("\r\n  0\r\nENDSEC\r\n  0\r\nEOF"));
    }
  }
}

// The values that the release's public test suite asserts.
const test::AssertedValue kAsserted[] = {
    {"header__blip__BLANK", "$BLIPMODE", 70, "1"},
    {"header__elevation__ELEV1", "$ELEVATION", 40, "1.2345"},
    {"header__linetype_scale__LTSCALE1", "$LTSCALE", 40, "1.2345"},
    {"header__text_size__TXTSIZE1", "$TEXTSIZE", 40, "1.2345"},
    {"blank__BLANK", "$TEXTSIZE", 40, "0.2"},
    {"blank__BLANK", "$THICKNESS", 40, "0"},
    {"blank__BLANK", "$LIMMAX", 10, "12"},
    {"blank__BLANK", "LAYER#0", 2, "0"},
    {"table__layer__layer_name__LAYER3", "LAYER#1", 2, "ABCDEFGHIJKLMNOPABCDEFGHIJKLMNO"},
    {"entity__arc__ARC1", "ARC#0", 10, "1.5"},
    {"entity__arc__ARC1", "ARC#0", 20, "-0.5"},
    {"entity__arc__ARC1", "ARC#0", 40, "1.58113883008419"},
    {"entity__arc__ARC1", "ARC#0", 50, "71.565051177078"},   // 1.24904577239825 radians
    {"entity__arc__ARC1", "ARC#0", 51, "161.565051177078"},  // 2.81984209919315 radians
    {"entity__circle__CIRCLE1", "CIRCLE#0", 10, "1.2345"},
    {"entity__circle__CIRCLE1", "CIRCLE#0", 20, "2.3456"},
    {"entity__circle__CIRCLE1", "CIRCLE#0", 40, "15"},
    {"entity__line__LINE1", "LINE#0", 11, "1"},
    {"entity__line__LINE1", "LINE#0", 21, "1"},
    {"entity__text__TEXT1", "TEXT#0", 10, "0"},
    {"entity__text__TEXT1", "TEXT#0", 20, "1"},
    {"entity__text__TEXT1", "TEXT#0", 40, "2.5"},
    {"entity__text__TEXT1", "TEXT#0", 1, "%%UText"},
    {"entity__text__TEXT1", "TEXT#0", 72, "3"},
    {"entity__text__TEXT1", "TEXT#0", 11, "10"},
    {"entity__text__TEXT1", "TEXT#0", 21, "1"},
};

TEST(Release210Drawings, ValuesThatTheReleasesTestSuiteAsserts) {
  MORVANE_REQUIRE(requiredFolders());
  for (const OutputLevel level : kLevels) test::expectAssertedValues(kAsserted, "ac2_10", level);
}

// Whether `groups` hold the group (code, value), a number to 1e-6.
bool holds(const std::vector<std::pair<int, std::string>>& groups, int code, const std::string& value) {
  for (const auto& [myCode, mine] : groups)
    if (myCode == code && test::sameValue(mine, value)) return true;
  return false;
}

// The Release 12 DXF of the reference drawings against the CAD program's export of its own
// level: every HEADER variable of the export is in the translation with its values to 1e-6, and
// every entity of the export (BLOCKS and ENTITIES) is the translation's entity in the same place
// with every group of the export's, but for these named differences: $ACADVER (AC1009 for
// AC2.10); $CHAMFERA and $CHAMFERB, which the export writes as 0 and the drawing does not hold;
// the export's $TEXTSTYLE and $CLAYER, whose group codes 8 and 7 it swaps (Release 12
// names a style by 7 and a layer by 8); the SHAPE's name (the drawing's "dip14", where the
// export names the shape from its shape file, "DIODE"); the Z groups that Release 12 adds; and the export's
// REPEAT and ENDREP records, for which the translation writes the 6 copies of the point between
// them.
TEST(Release210Reference, AgreesWithTheCadExport) {
  MORVANE_REQUIRE(requiredFolders());
  for (const char* name : {"r2.10_block", "r2.10_entities"}) {
    SCOPED_TRACE(name);
    const fs::path folder = test::releasesFolder("reference");
    const test::MemoryTranslation ours = test::translateInMemory(
        test::readFile((folder / (std::string(name) + ".dwg")).string()), OutputLevel::release12);
    ASSERT_FALSE(ours.stop);
    const std::string exported = test::readFile((folder / (std::string(name) + ".dxf")).string());
    const auto mine = test::headerVariables(ours.dxf);
    for (const auto& [variable, groups] : test::headerVariables(exported)) {
      SCOPED_TRACE(variable);
      if (variable == "$ACADVER" || variable == "$CHAMFERA" || variable == "$CHAMFERB") continue;
      ASSERT_TRUE(mine.count(variable)) << "the export has it, the translation not";
      for (auto [code, value] : groups) {
        if (variable == "$TEXTSTYLE" || variable == "$CLAYER") code = code == 8 ? 7 : 8;
        EXPECT_TRUE(holds(mine.at(variable), code, value)) << code << " " << value;
      }
    }
    for (const char* section : {"BLOCKS", "ENTITIES"}) {
      std::vector<test::DxfEntity> theirs = test::sectionEntities(exported, section);
      std::vector<test::DxfEntity> our = test::sectionEntities(ours.dxf, section);
      for (std::size_t i = 0; i < theirs.size(); ++i) {
        if (theirs[i].type != "REPEAT") continue;
        // REPEAT, POINT, ENDREP of 3 columns and 2 rows: the translation's first copy stays.
        ASSERT_EQ(theirs[i + 2].type, "ENDREP");
        theirs.erase(theirs.begin() + static_cast<long>(i + 2));
        theirs.erase(theirs.begin() + static_cast<long>(i));
        ASSERT_GE(our.size(), i + 6);
        our.erase(our.begin() + static_cast<long>(i + 1), our.begin() + static_cast<long>(i + 6));
        break;
      }
      ASSERT_EQ(our.size(), theirs.size()) << section;
      for (std::size_t i = 0; i < theirs.size(); ++i) {
        SCOPED_TRACE(std::string(section) + " " + std::to_string(i) + " " + theirs[i].type);
        EXPECT_EQ(our[i].type, theirs[i].type);
        for (const auto& [code, value] : theirs[i].groups)
          if (theirs[i].type != "SHAPE" || code != 2) {
            EXPECT_TRUE(holds(our[i].groups, code, value)) << code << " " << value;
          }
      }
    }
  }
}

// The release's own level against the CAD program's export of it: its $ACADVER, its HEADER
// variables in its order, its table entries and its entities, but for these named differences:
// numbers, which agree to 1e-6; $CHAMFERA and $CHAMFERB, which the export writes as 0 and the
// drawing does not hold (its header ends with $BLIPMODE); the export's $TEXTSTYLE and $CLAYER,
// whose group codes 8 and 7 it swaps (a style is named by 7 and a layer by 8); and the SHAPE's
// name (dxf_reader_check.py's own). The export's REPEAT and ENDREP records, which ezdxf does not
// read, are compared here: the same entities in the same order, each with the export's groups.
TEST(Release210Reference, OwnLevelAgreesWithTheCadExport) {
  MORVANE_REQUIRE(requiredFolders());
  MORVANE_REQUIRE(test::pythonMissing(true));
  for (const char* name : {"r2.10_block", "r2.10_entities"}) {
    test::expectAgreesWithExport(
        name, OutputLevel::release210,
        {.codesApart = {"$TEXTSTYLE", "$CLAYER"}, .exportOnly = {"$CHAMFERA", "$CHAMFERB"}, .exportOrder = true});
    const fs::path folder = test::releasesFolder("reference");
    const std::string ours = test::translateInMemory(test::readFile((folder / (std::string(name) + ".dwg")).string()),
                                                     OutputLevel::release210)
                                 .dxf;
    const std::string exported = test::readFile((folder / (std::string(name) + ".dxf")).string());
    EXPECT_EQ(test::entityKinds(ours), test::entityKinds(exported));
    for (const char* record : {"REPEAT#0", "ENDREP#0"}) {
      SCOPED_TRACE(std::string(name) + " " + record);
      const auto mine = test::groupsAt(ours, record), theirs = test::groupsAt(exported, record);
      ASSERT_EQ(mine.size(), theirs.size());
      for (std::size_t i = 0; i < theirs.size(); ++i) {
        EXPECT_EQ(mine[i].first, theirs[i].first);
        EXPECT_TRUE(test::sameValue(mine[i].second, theirs[i].second)) << mine[i].second << ", " << theirs[i].second;
      }
    }
  }
}

// The converter draws the pictures of the release's drawings at both levels, reads each DXF back
// (its REPEAT and ENDREP records among the entities counted at the release's own level) and
// catalogues them, as for the other releases: a picture for each drawing.
TEST(Release210Drawings, PicturesVerifyAndCatalogue) {
  MORVANE_REQUIRE(requiredFolders());
  for (const char* level : {"12", "native"}) {
    SCOPED_TRACE(level);
    EXPECT_EQ(test::picturesOfVerifiedCatalogue(
                  MORVANE_CONVERT_BINARY,
                  {test::releasesFolder("ac2_10"), test::releasesFolder("reference/r2.10_entities.dwg")}, level),
              180u);
  }
}

// Every drawing's DXF at both levels loads in ezdxf, without a record outside its polyline or insert and without
// an audit finding of the file's own.
TEST(Release210Drawings, EzdxfLoadsEveryDxf) {
  MORVANE_REQUIRE(requiredFolders());
  MORVANE_REQUIRE(test::pythonMissing(true));
  for (const OutputLevel level : kLevels) test::expectEzdxfLoads(drawings(), level);
}

}  // namespace
}  // namespace morvane
