#include "sections/header_section.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "dwg/header_var_table.h"
#include "support/drawing_builder.h"
#include "support/drawing_run.h"
#include "support/translate_in_memory.h"

namespace morvane {
namespace {

using test::Bytes;
using test::DrawingBuilder;
using test::DrawingRun;

constexpr double kPi = 3.141592653589793;

Bytes reals(std::initializer_list<double> values) {
  Bytes bytes;
  for (double value : values) bytes.f64(value);
  return bytes;
}

Bytes word(int value) { return Bytes().i16(value); }

// A table entry: flags byte and 32-byte name (the rest of the entry is zero).
Bytes named(std::string_view name) { return Bytes().u8(0).field(name, 32); }

struct Header {
  std::string dxf;
  std::int64_t endPosition;
};

Header writeHeader(const std::string& drawing, OutputLevel level) {
  DrawingRun run(drawing);
  writeHeaderSection(run.run, level);
  return {run.dxf(), run.run.drawing.position()};
}

TEST(HeaderVarTableTest, HoldsTheTallyOfEachType) {
  std::map<char, int> tally;
  for (const HeaderVarDescriptor& var : HeaderVarTable) ++tally[var.type];
  const std::map<char, int> expected = {{'7', 44}, {'1', 28}, {'C', 14}, {'2', 7}, {'3', 7},
                                        {'F', 6},  {'5', 3},  {'A', 2},  {'8', 1}, {'L', 1},
                                        {'M', 1},  {'T', 1},  {'X', 1},  {'Y', 1}, {'Z', 1}};
  EXPECT_EQ(tally, expected);
}

TEST(HeaderSectionTest, BeginsTheFileWithVersionAndInsertionBase) {
  const std::string drawing = DrawingBuilder("AC1003").insBase(1.5, -2).headerAt(120, reals({1.25, -2.5, 99})).build();
  DrawingRun run(drawing);
  writeHeaderSection(run.run, OutputLevel::release26);
  EXPECT_EQ(run.run.dxf.text().rfind("  0\r\nSECTION\r\n  2\r\nHEADER\r\n", 0), 0u);
  EXPECT_EQ(run.dxf().rfind("  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1003\n  9\n"
                            "$INSBASE\n 10\n1.500000\n 20\n-2.000000\n  9\n"
                            "$EXTMIN\n 10\n1.250000\n 20\n-2.500000\n  9\n$EXTMAX\n",
                            0),
            0u);
}

TEST(HeaderSectionTest, EachLevelEndsItsSectionAndLeavesTheDrawingBehindItsLastValue) {
  struct Case {
    OutputLevel level;
    std::size_t fileSize;  // the drawing ends right behind the level's last value
    std::string ending;
  };
  const Case cases[] = {
      {OutputLevel::release26, 965,
       "\n  9\n$DIMSHO\n 70\n     0\n  9\n$DIMPOST\n  1\n\n  9\n$DIMAPOST\n  1\nmm\n  9\n"
       "$USERR5\n 40\n0.0\n  0\nENDSEC"},
      {OutputLevel::release9, 1006, "\n  9\n$ATTREQ\n 70\n     1\n  9\n$ATTDIA\n 70\n    -3\n  0\nENDSEC"},
  };
  std::string drawing = DrawingBuilder("AC1004")
                            .headerAt(949, Bytes().field("mm", 16))
                            .headerAt(985, word(1))
                            .headerAt(987, Bytes().u8(0xfd))
                            .headerAt(988, Bytes().raw(std::string(18, '\x7f')))
                            .build();
  for (const Case& c : cases) {
    const Header header = writeHeader(drawing.substr(0, c.fileSize), c.level);
    ASSERT_GE(header.dxf.size(), c.ending.size());
    EXPECT_EQ(header.dxf.substr(header.dxf.size() - c.ending.size()), c.ending) << static_cast<int>(c.level);
    EXPECT_EQ(header.endPosition, static_cast<std::int64_t>(c.fileSize));
  }
}

// The 2.6x section closes with the fifth user real that the drawing holds at offset 921;
// zero keeps its short form.
TEST(HeaderSectionTest, FifthUserRealIsTheDrawingsOwn) {
  const std::pair<double, const char*> cases[] = {
      {1.2345, "1.234500"}, {-2.5, "-2.500000"}, {0.0, "0.0"}, {-0.0, "0.0"}};
  for (const auto& [value, text] : cases) {
    const std::string drawing = DrawingBuilder("AC1003").headerAt(921, reals({value})).build();
    const std::string ending = std::string("\n  9\n$USERR5\n 40\n") + text + "\n  0\nENDSEC";
    const Header header = writeHeader(drawing, OutputLevel::release26);
    ASSERT_GE(header.dxf.size(), ending.size());
    EXPECT_EQ(header.dxf.substr(header.dxf.size() - ending.size()), ending) << value;
  }
}

TEST(HeaderSectionTest, WritesEachTypeOfVariable) {
  const std::string drawing = DrawingBuilder("AC1004")
                                  .headerAt(168, reals({0.5, 0.25}))
                                  .headerAt(224, reals({12.5}))
                                  .headerAt(232, word(1))
                                  .headerAt(266, reals({kPi / 2}))
                                  .headerAt(330, word(1))
                                  .headerAt(332, Bytes().raw(std::string(24, '\x7f')))
                                  .headerAt(356, word(-2))
                                  .headerAt(398, word(0))
                                  .headerAt(404, Bytes().field("acad", 15))
                                  .headerAt(499, Bytes().u8(255))
                                  .headerAt(507, Bytes().u8(5))
                                  .headerAt(569, reals({0, 0, 1, 7, 7, 7}))
                                  .headerAt(741, Bytes().u8(0x88))
                                  .headerAt(758, Bytes().field("DOT", 33))
                                  .headerAt(795, word(-1))
                                  .headerAt(799, reals({2, 3}))
                                  .headerAt(831, word(7))
                                  .headerAt(851, reals({-kPi / 4}))
                                  .headerAt(879, Bytes().i16(32767))
                                  .headerAt(921, reals({1.2345}))
                                  .layers(40, {named("0"), named("WALLS")})
                                  .styles(130, {named("ROMANS")})
                                  .build();
  const Header header = writeHeader(drawing, OutputLevel::release9);
  const char* const pieces[] = {
      "\n$LIMMIN\n 10\n0.500000\n 20\n0.250000\n  9\n$LIMMAX\n",
      "\n$VIEWSIZE\n 40\n12.500000\n  9\n$SNAPMODE\n 70\n     1\n  9\n$SNAPUNIT\n",
      "\n$SNAPANG\n 50\n90.0\n  9\n$SNAPSTYLE\n",
      "\n$CLAYER\n  8\nWALLS\n  9\n$LUNITS\n 70\n    -2\n  9\n$LUPREC\n",
      "\n$TEXTSTYLE\n  7\nROMANS\n  9\n$OSMODE\n",
      "\n$DIMTOL\n 70\n    -1\n  9\n$DIMLIM\n",
      "\n$LIMCHECK\n 70\n     0\n  9\n$MENU\n  1\nacad\n  9\n$ELEVATION\n",
      "\n$VIEWDIR\n 10\n0.000000\n 20\n0.000000\n 30\n1.000000\n  9\n$BLIPMODE\n",
      "\n$DIMZIN\n 70\n  -120\n  9\n$DIMRND\n",
      "\n$CECOLOR\n 62\n    -1\n  9\n$CELTYPE\n  6\nBYBLOCK\n  9\n$USRTIMER\n 70\n     7\n  9\n$FASTZOOM\n",
      "\n$ANGBASE\n 50\n-45.0\n  9\n$ANGDIR\n",
      "\n$PLINEWID\n 40\n0.000000\n  9\n$DIMBLK\n  1\nDOT\n  9\n$DIMALT\n",
  };
  for (const char* piece : pieces) EXPECT_NE(header.dxf.find(piece), std::string::npos) << piece;
  EXPECT_EQ(header.endPosition, 1006);
}

TEST(HeaderSectionTest, WritesTheVariablesInTheirOrder) {
  const Header header = writeHeader(DrawingBuilder("AC1004").build(), OutputLevel::release9);
  std::istringstream lines(header.dxf);
  std::string line, names;
  while (std::getline(lines, line))
    if (line == "  9" && std::getline(lines, line)) names += (names.empty() ? "" : " ") + line;
  EXPECT_EQ(names,
            "$ACADVER $INSBASE $EXTMIN $EXTMAX $LIMMIN $LIMMAX $VIEWCTR $VIEWSIZE $SNAPMODE $SNAPUNIT "
            "$SNAPBASE $SNAPANG $SNAPSTYLE $SNAPISOPAIR $GRIDMODE $GRIDUNIT $ORTHOMODE $REGENMODE "
            "$FILLMODE $QTEXTMODE $DRAGMODE $LTSCALE $TEXTSIZE $TRACEWID $CLAYER $LUNITS $LUPREC "
            "$AXISMODE $AXISUNIT $SKETCHINC $FILLETRAD $AUNITS $AUPREC $TEXTSTYLE $OSMODE $ATTMODE "
            "$DIMSCALE $DIMASZ $DIMEXO $DIMDLI $DIMEXE $DIMTP $DIMTM $DIMTXT $DIMCEN $DIMTSZ $DIMTOL "
            "$DIMLIM $DIMTIH $DIMTOH $DIMSE1 $DIMSE2 $DIMTAD $LIMCHECK $MENU $ELEVATION $THICKNESS "
            "$VIEWDIR $BLIPMODE $DIMZIN $DIMRND $DIMDLE $COORDS $CECOLOR $CELTYPE $USRTIMER $FASTZOOM "
            "$SKPOLY $ANGBASE $ANGDIR $PDMODE $PDSIZE $PLINEWID $DIMBLK $DIMALT $DIMALTD $DIMASO "
            "$DIMSHO $DIMPOST $DIMAPOST $DIMALTF $DIMLFAC $SPLINESEGS $SPLFRAME $ATTREQ $ATTDIA");
}

TEST(HeaderSectionTest, NamesTheCurrentLinetype) {
  struct Case {
    int value;
    const char* name;
  };
  const Case cases[] = {{0, "BYBLOCK"}, {255, "BYBLOCK"}, {256, "BYLAYER"}, {1, "DASHED"}, {2, "MISSING_2"}};
  for (const Case& c : cases) {
    const std::string drawing = DrawingBuilder("AC1004")
                                    .headerAt(797, Bytes().u16(static_cast<unsigned>(c.value)))
                                    .linetypes(187, {named("CONTINUOUS"), named("DASHED")})
                                    .build();
    const std::string expected = std::string("\n$CELTYPE\n  6\n") + c.name + "\n  9\n$USRTIMER\n";
    EXPECT_NE(writeHeader(drawing, OutputLevel::release9).dxf.find(expected), std::string::npos) << c.value;
  }
}

TEST(HeaderSectionTest, JoinsTheMenuNamesTwoParts) {
  struct Case {
    const char* part1;
    const char* part2;
    const char* menu;
  };
  const Case cases[] = {
      {"acad", "", "acad"}, {"ABCDEFGHIJKLMNO", "xyz", "ABCDEFGHIJKLMNOxyz"}, {"ac", "ad/x", "acad/x"}};
  for (const Case& c : cases) {
    const std::string drawing = DrawingBuilder("AC1003")
                                    .headerAt(404, Bytes().field(c.part1, 15))
                                    .headerAt(508, Bytes().field(c.part2, 45))
                                    .build();
    const std::string expected = std::string("\n$MENU\n  1\n") + c.menu + "\n  9\n$ELEVATION\n";
    EXPECT_NE(writeHeader(drawing, OutputLevel::release26).dxf.find(expected), std::string::npos) << c.menu;
  }
}

TEST(HeaderSectionTest, AValueBeyondTheEndOfTheDrawingStopsTheRun) {
  struct Case {
    OutputLevel level;
    std::size_t fileSize;
    long long offset;  // where the value that does not fit begins
    std::string ending;
  };
  const Case cases[] = {
      // The section ends with the last value written, not with the "  9" announcing the next.
      {OutputLevel::release26, 964, 949, "\n  9\n$DIMPOST\n  1\n"},
      {OutputLevel::release9, 1005, 1004, "\n  9\n$ATTDIA\n 70\n     0"},
  };
  const std::string drawing = DrawingBuilder("AC1004").build();
  for (const Case& c : cases) {
    const test::MemoryTranslation result = test::translateInMemory(drawing.substr(0, c.fileSize), c.level);
    ASSERT_TRUE(result.stop.has_value());
    EXPECT_EQ(result.stop->offset(), c.offset);
    EXPECT_EQ(result.stop->exitCode(), 1);
    EXPECT_NE(result.stop->consoleText().find("TEST.DWG"), std::string::npos);
    const std::string dxf = test::withoutCarriageReturns(result.dxf);
    ASSERT_GE(dxf.size(), c.ending.size());
    EXPECT_EQ(dxf.substr(dxf.size() - c.ending.size()), c.ending);
  }
}

TEST(ReadTableEntryNameTest, ReadsTheNameAsOneWordAndKeepsThePosition) {
  // Three 40-byte entries from offset 10, then 20 bytes: a fourth entry's name field is cut.
  std::string file(10, '\0');
  for (const std::string& name : {std::string(" \t\r\n\v\fNAME"), std::string("AB CD"), std::string(32, 'X') + "Y"}) {
    std::string entry = "\x01" + name;
    entry.resize(40, '\0');
    file += entry;
  }
  file += std::string(20, '\0');
  DrawingReader reader(std::vector<std::uint8_t>(file.begin(), file.end()), "T.DWG");
  const TableDescriptor three{40, 3, 10};
  const TableDescriptor four{40, 4, 10};
  struct Case {
    TableDescriptor table;
    std::uint16_t index;
    std::string name;
  };
  const Case cases[] = {{three, 0, "NAME"},      {three, 1, "AB"},       {three, 2, std::string(32, 'X')},
                        {three, 3, "MISSING_3"}, {four, 3, "MISSING_3"}, {three, 65535, "MISSING_65535"}};
  for (const Case& c : cases) {
    reader.seek(7);
    EXPECT_EQ(readTableEntryName(reader, c.table, c.index), c.name) << c.index;
    EXPECT_EQ(reader.position(), 7);
  }
}

}  // namespace
}  // namespace morvane
