// The Release 12 level: entity records, the HEADER and the TABLES against their literal DXF
// text, the texts in the drawing's code page, SHAPE names from a shape file, and the DXF of
// built and real drawings read by ezdxf and drawn by LibreCAD, readers written elsewhere
// (release12_check.py beside this file).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dwg/shape_file.h"
#include "entities/entity_stream.h"
#include "platform/code_page.h"
#include "sections/header_section.h"
#include "sections/release12_tables.h"
#include "sections/tables_section.h"
#include "support/corpus.h"
#include "support/drawing_builder.h"
#include "support/drawing_run.h"
#include "support/entity_run.h"
#include "support/program_folder.h"
#include "support/python_check.h"
#include "support/scratch_directory.h"
#include "support/shell_command.h"
#include "support/translate_in_memory.h"
#include "translate/translate_drawing.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::Common;
using test::DrawingBuilder;
using test::entityRecord;

constexpr double kPi = 3.141592653589793;

// Makes `run` one at the Release 12 level, its texts in code page `codePage`.
void atRelease12(TranslationRun& run, int codePage = 437) {
  run.level = OutputLevel::release12;
  run.release12.codePage = codePage;
  run.dxf.setValueForm({true, &CodePage::require(codePage, CodePage::dxfNumberFor(codePage))});
}

// The DXF of `records` translated at Release 12 as the ENTITIES section, with the test names
// (layer 1 WALLS, linetype 2 DASHED, style 3 ROMANS, block 4 DOOR) registered.
std::string release12Records(const Bytes& records, Release12Run release12 = {}) {
  test::EntityRun entityRun(DrawingBuilder().entities(records).build());
  test::registerTestNames(entityRun.run);
  atRelease12(entityRun.run);
  entityRun.run.release12.shapeNames = release12.shapeNames;
  entityRun.translateSection();
  return entityRun.dxf();
}

Bytes reals(std::initializer_list<double> values) {
  Bytes bytes;
  for (double value : values) bytes.f64(value);
  return bytes;
}

struct RecordCase {
  const char* name;
  Bytes record;
  std::string dxf;
};

TEST(Release12Entities, EveryKindWithItsGroups) {
  const Common raised{
      .colour = 5, .linetype = 2, .hasElevation = true, .elevation = 1.5, .hasThickness = true, .thickness = 2};
  const Common elevated{.hasElevation = true, .elevation = -0.5};
  const std::vector<RecordCase> cases = {
      {"LINE: the elevation is the Z of both ends, the thickness stays",
       entityRecord(1, 1, 0, reals({0.1, 0.2, 3, 4}), raised),
       "\nLINE\n  8\nWALLS\n  6\nDASHED\n 62\n     5\n 39\n2.0\n 10\n0.1\n 20\n0.2\n 30\n1.5\n 11\n3.0\n 21\n4.0\n "
       "31\n1.5\n  0"},
      {"POINT without an elevation: Z 0", entityRecord(2, 1, 0, reals({1, 2})),
       "\nPOINT\n  8\nWALLS\n 10\n1.0\n 20\n2.0\n 30\n0.0\n  0"},
      {"CIRCLE", entityRecord(3, 1, 0, reals({1, 2, 0.25}), elevated),
       "\nCIRCLE\n  8\nWALLS\n 10\n1.0\n 20\n2.0\n 30\n-0.5\n 40\n0.25\n  0"},
      {"ARC", entityRecord(8, 1, 0, reals({1, 2, 3, 0, kPi}), elevated),
       "\nARC\n  8\nWALLS\n 10\n1.0\n 20\n2.0\n 30\n-0.5\n 40\n3.0\n 50\n0.0\n 51\n180.0\n  0"},
      {"SOLID: every corner at the elevation", entityRecord(11, 1, 0, reals({0, 0, 1, 0, 0, 1, 1, 1}), elevated),
       "\nSOLID\n  8\nWALLS\n 10\n0.0\n 20\n0.0\n 30\n-0.5\n 11\n1.0\n 21\n0.0\n 31\n-0.5\n 12\n0.0\n 22\n1.0\n "
       "32\n-0.5"
       "\n 13\n1.0\n 23\n1.0\n 33\n-0.5\n  0"},
      {"TEXT with its alignment point",
       entityRecord(7, 1, 0x28, reals({1, 2, 0.5}).counted("FOO").u8(3).u8(1).f64(4).f64(5), elevated),
       "\nTEXT\n  8\nWALLS\n 10\n1.0\n 20\n2.0\n 30\n-0.5\n 40\n0.5\n  1\nFOO\n  7\nROMANS\n 72\n     1\n 11\n4.0\n "
       "21\n5.0"
       "\n 31\n-0.5\n  0"},
      {"INSERT with attributes: 66 right-aligned in six places",
       entityRecord(14, 1, 0x01, Bytes().u8(4).u8(0).f64(6).f64(1).f64(0.5), {.extraFlags = 0x80}),
       "\nINSERT\n  8\nWALLS\n 66\n     1\n  2\nDOOR\n 10\n6.0\n 20\n1.0\n 30\n0.0\n 41\n0.5\n  0"},
      {"ATTRIB", entityRecord(16, 1, 0x40, reals({1, 2, 0.2}).counted("4").counted("TAG").u8(0).u8(2).f64(3).f64(4)),
       "\nATTRIB\n  8\nWALLS\n 10\n1.0\n 20\n2.0\n 30\n0.0\n 40\n0.2\n  1\n4\n  2\nTAG\n 70\n     0\n 72\n     2\n "
       "11\n3.0"
       "\n 21\n4.0\n 31\n0.0\n  0"},
      {"SEQEND: its group code in three places", entityRecord(17, 1, 0, Bytes().u32(0)), "\nSEQEND\n  8\nWALLS\n  0"},
      {"POLYLINE: its elevation as the Z of the point (0, 0)",
       entityRecord(19, 1, 0x01, Bytes().u8(1), {.hasElevation = true, .elevation = 2}),
       "\nPOLYLINE\n  8\nWALLS\n 66\n     1\n 10\n0.0\n 20\n0.0\n 30\n2.0\n 70\n     1\n  0"},
      {"VERTEX", entityRecord(20, 1, 0x04, reals({1, 2, 1})),
       "\nVERTEX\n  8\nWALLS\n 10\n1.0\n 20\n2.0\n 30\n0.0\n 42\n1.0\n  0"},
      {"3DLINE is a LINE with both Z values, its own or its elevation, and its thickness",
       entityRecord(21, 1, 0x02, reals({5, 9, 6, 10, 1}),
                    {.hasElevation = true, .elevation = 7, .hasThickness = true, .thickness = 3}),
       "\nLINE\n  8\nWALLS\n 39\n3.0\n 10\n5.0\n 20\n9.0\n 30\n7.0\n 11\n6.0\n 21\n10.0\n 31\n1.0\n  0"},
      {"3DLINE with elevation 5 and no stored Z: both ends at Z 5",
       entityRecord(21, 1, 0, reals({0, 0, 1, 1}), {.hasElevation = true, .elevation = 5}),
       "\nLINE\n  8\nWALLS\n 10\n0.0\n 20\n0.0\n 30\n5.0\n 11\n1.0\n 21\n1.0\n 31\n5.0\n  0"},
      {"3DLINE without an elevation or a stored Z: Z 0", entityRecord(21, 1, 0, reals({0, 0, 1, 1})),
       "\nLINE\n  8\nWALLS\n 10\n0.0\n 20\n0.0\n 30\n0.0\n 11\n1.0\n 21\n1.0\n 31\n0.0\n  0"},
      {"3DFACE: its elevation for the corners that store no Z, its thickness not written",
       entityRecord(22, 1, 0x02, reals({0, 7, 4, 8, 1.5, 3, 9, 2, 8}),
                    {.hasElevation = true, .elevation = -2, .hasThickness = true, .thickness = 4}),
       "\n3DFACE\n  8\nWALLS\n 10\n0.0\n 20\n7.0\n 30\n-2.0\n 11\n4.0\n 21\n8.0\n 31\n1.5\n 12\n3.0\n 22\n9.0\n 32"
       "\n-2.0\n 13\n2.0\n 23\n8.0\n 33\n-2.0\n  0"},
      {"3DFACE: every corner with its Z", entityRecord(22, 1, 0x04, reals({0, 7, 4, 8, 3, 9, 2.5, 2, 8})),
       "\n3DFACE\n  8\nWALLS\n 10\n0.0\n 20\n7.0\n 30\n0.0\n 11\n4.0\n 21\n8.0\n 31\n0.0\n 12\n3.0\n 22\n9.0\n 32\n2.5"
       "\n 13\n2.0\n 23\n8.0\n 33\n0.0\n  0"},
      {"DIMENSION: every point at the elevation, a text of one blank written empty",
       entityRecord(23, 1, 0x16, Bytes().u16(4).raw(reals({1, 2, 3, 4})).u8(1).counted(" ").f64(5).f64(6), elevated),
       "\nDIMENSION\n  8\nWALLS\n  2\nDOOR\n 10\n1.0\n 20\n2.0\n 30\n-0.5\n 11\n3.0\n 21\n4.0\n 31\n-0.5\n 70\n     "
       "1\n  1\n\n 13"
       "\n5.0\n 23\n6.0\n 33\n-0.5\n  0"},
      {"DIMENSION: a text of its own stays, blanks and all",
       entityRecord(23, 1, 0x04, Bytes().u16(4).raw(reals({1, 2, 3, 4})).counted("  <> mm")),
       "\nDIMENSION\n  8\nWALLS\n  2\nDOOR\n 10\n1.0\n 20\n2.0\n 30\n0.0\n 11\n3.0\n 21\n4.0\n 31\n0.0\n  1\n  <> mm"
       "\n  0"},
      {"SHAPE without its shape file: the name of the other levels",
       entityRecord(4, 1, 0x03, reals({6, 6, 1}).u8(131).f64(kPi / 2).u8(1)),
       "\nSHAPE\n  8\nWALLS\n 10\n6.0\n 20\n6.0\n 30\n0.0\n 40\n1.0\n  2\ndip14\n 50\n90.0\n  0"},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(release12Records(c.record), c.dxf + "\nENDSEC");
  }
}

TEST(Release12Entities, DosSpecialCharactersAsTheCodesOfRelease12) {
  const Bytes attribute = reals({1, 2, 0.2}).counted("90%%127").counted("TAG").u8(0);
  const std::vector<RecordCase> cases = {
      {"TEXT: %%129 is %%c, the digits behind it stay",
       entityRecord(7, 1, 0, reals({1, 2, 0.5}).counted("%%1292.0000")),
       "\nTEXT\n  8\nWALLS\n 10\n1.0\n 20\n2.0\n 30\n0.0\n 40\n0.5\n  1\n%%c2.0000\n  0"},
      {"TEXT: %%% is a percent sign, and %%12 or %%130 no code",
       entityRecord(7, 1, 0, reals({1, 2, 0.5}).counted("5%%%127 %%12 %%130 %%128")),
       "\nTEXT\n  8\nWALLS\n 10\n1.0\n 20\n2.0\n 30\n0.0\n 40\n0.5\n  1\n5%%%127 %%12 %%130 %%p\n  0"},
      {"ATTRIB: %%127 is %%d; the tag stays", entityRecord(16, 1, 0, attribute),
       "\nATTRIB\n  8\nWALLS\n 10\n1.0\n 20\n2.0\n 30\n0.0\n 40\n0.2\n  1\n90%%d\n  2\nTAG\n 70\n     0\n  0"},
      {"ATTDEF", entityRecord(15, 1, 0, reals({1, 2, 0.2}).counted("%%128%%129").counted("?").counted("T").u8(0)),
       "\nATTDEF\n  8\nWALLS\n 10\n1.0\n 20\n2.0\n 30\n0.0\n 40\n0.2\n  1\n%%p%%c\n  3\n?\n  2\nT\n 70\n     0"
       "\n  0"},
      {"DIMENSION", entityRecord(23, 1, 0x04, Bytes().u16(4).raw(reals({1, 2, 3, 4})).counted("%%1290.5")),
       "\nDIMENSION\n  8\nWALLS\n  2\nDOOR\n 10\n1.0\n 20\n2.0\n 30\n0.0\n 11\n3.0\n 21\n4.0\n 31\n0.0\n  1\n%%c0.5"
       "\n  0"},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(release12Records(c.record), c.dxf + "\nENDSEC");
  }
}

// A control byte breaks the DXF's pairs of lines as it stands: Release 12 writes it in its caret
// form, the others as the drawing holds it; both count it, with the offset of its text.
TEST(Release12Entities, ControlBytesOfNamesAndTextsInTheirCaretForm) {
  const std::string drawing =
      DrawingBuilder("AC1004")
          .layers(37, {Bytes().u8(0).field("A\nB", 32).i16(7).u16(0), Bytes().u8(0).field("A^JB", 32).i16(7).u16(0)})
          .entities(entityRecord(7, 1, 0, reals({1, 2, 0.5}).counted("t\x1f\tx")))
          .build();
  const test::MemoryTranslation r12 = test::translateInMemory(drawing, OutputLevel::release12);
  const std::string dxf = test::withoutCarriageReturns(r12.dxf);
  EXPECT_NE(dxf.find("\n  0\nLAYER\n  2\nA^JB\n 70\n     0\n 62\n     7\n  6\nMISSING_0\n  0\nLAYER\n  2\nA^ JB\n"),
            std::string::npos)
      << dxf;
  EXPECT_NE(dxf.find("\nTEXT\n  8\nA^ JB\n 10\n1.0\n 20\n2.0\n 30\n0.0\n 40\n0.5\n  1\nt^_^Ix\n  0\n"),
            std::string::npos)
      << dxf;
  const test::MemoryTranslation own = test::translateInMemory(drawing, OutputLevel::release9);
  EXPECT_NE(own.dxf.find("\r\nTEXT\r\n  8\r\nA^JB\r\n 10\r\n1.000000\r\n 20\r\n2.000000\r\n 40\r\n0.500000\r\n  "
                         "1\r\nt\x1f\tx\r\n"),
            std::string::npos);
}

TEST(Release12Entities, RealsInTheShortestFormThatReadsBackAsTheSameDouble) {
  const std::string dxf =
      release12Records(Bytes()
                           .raw(entityRecord(1, 1, 0, reals({0.1 + 0.2, 1e20, -0.0, 123456789.123456789})))
                           .raw(entityRecord(2, 1, 0, reals({1e-7, 5e-324}))));
  EXPECT_EQ(
      dxf,
      "\nLINE\n  8\nWALLS\n 10\n0.30000000000000004\n 20\n1e+20\n 30\n0.0\n 11\n-0.0\n 21\n123456789.12345679\n 31"
      "\n0.0\n  0\nPOINT\n  8\nWALLS\n 10\n1e-07\n 20\n5e-324\n 30\n0.0\n  0\nENDSEC");
}

TEST(Release12Entities, ShapeNamedFromTheShapeFileOfItsStyleEntry) {
  Release12Run release12;
  release12.shapeNames = std::make_shared<std::map<int, ShapeNames>>(
      std::map<int, ShapeNames>{{1, {{131, "DIODE"}, {132, "RESIST"}}}, {0, {{7, "FROM_ENTRY_0"}}}});
  const std::vector<RecordCase> cases = {
      {"the byte of option bit 1 names entry 1", entityRecord(4, 1, 0x02, reals({6, 6, 1}).u8(132).u8(1)),
       "\nSHAPE\n  8\nWALLS\n 10\n6.0\n 20\n6.0\n 30\n0.0\n 40\n1.0\n  2\nRESIST\n  0"},
      {"without that byte, entry 0", entityRecord(4, 1, 0, reals({6, 6, 1}).u8(7)),
       "\nSHAPE\n  8\nWALLS\n 10\n6.0\n 20\n6.0\n 30\n0.0\n 40\n1.0\n  2\nFROM_ENTRY_0\n  0"},
      {"a number the file does not hold", entityRecord(4, 1, 0x02, reals({6, 6, 1}).u8(133).u8(1)),
       "\nSHAPE\n  8\nWALLS\n 10\n6.0\n 20\n6.0\n 30\n0.0\n 40\n1.0\n  2\ndip14\n  0"},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(release12Records(c.record, release12), c.dxf + "\nENDSEC");
  }
}

// The HEADER section of `drawing` at Release 12, "\n" line ends, or what it wrote before a stop
// and the stop's reason.
std::string release12Header(const std::string& drawing) {
  RunObserver observer;
  TranslationRun run(DrawingReader(std::vector<std::uint8_t>(drawing.begin(), drawing.end()), "H.DWG"), nullptr,
                     observer);
  readPrologue(run);
  atRelease12(run);
  try {
    writeHeaderSection(run, OutputLevel::release12);
  } catch (const TranslationStop& stop) {
    return test::withoutCarriageReturns(run.dxf.text()) + "\nstopped: " + stop.reason();
  }
  return test::withoutCarriageReturns(run.dxf.text());
}

// A 2.6x drawing with the values that only Release 12 writes.
DrawingBuilder release26Drawing() {
  DrawingBuilder builder("AC1003");
  builder.insBase(1.5, -2)
      .patch(110, reals({1234.5678}))
      .headerAt(120, reals({1e20, 1e20, 1e20, -1e20, -1e20, 4}))
      .headerAt(799, Bytes().u32(2459438).u32(968830).u32(2459438).u32(0).u32(0).u32(110350).u32(0).u32(102550))
      .headerAt(758, Bytes().field("ARROW", 33))
      .headerAt(879, Bytes().i16(-32768).i16(32767).i16(0).i16(0).i16(5).raw(reals({1.2345, 0, 0, 0, -0.5})))
      .headerAt(965, reals({1.2345, 2.5}));
  return builder;
}

TEST(Release12Header, HoldsEveryValueOfTheDrawing) {
  const std::string header = release12Header(release26Drawing().patch(17, Bytes().u16(122)).build());
  EXPECT_EQ(header.rfind(
                "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n  9\n$DWGCODEPAGE\n  3\nANSI_1252\n  9\n"
                "$INSBASE\n 10\n1.5\n 20\n-2.0\n 30\n1234.5678\n  9\n$EXTMIN\n 10\n1e+20\n 20\n1e+20\n 30\n1e+20\n  9\n"
                "$EXTMAX\n 10\n-1e+20\n 20\n-1e+20\n 30\n4.0\n  9\n$LIMMIN\n",
                0),
            0u)
      << header;
  for (const char* part : {
           "\n  9\n$VIEWCTR\n 10\n0.0\n 20\n0.0\n  9\n$VIEWSIZE\n",
           "\n  9\n$CELTYPE\n  6\nBYBLOCK\n  9\n$TDCREATE\n 40\n2459438.01121331\n  9\n$TDUPDATE\n 40\n2459438.0\n"
           "  9\n$TDINDWG\n 40\n0.001277199074074074\n  9\n$TDUSRTIMER\n 40\n0.0011869212962962964\n  9\n$USRTIMER\n",
           "\n  9\n$DIMBLK\n  1\nARROW\n  9\n$USERI1\n 70\n-32768\n  9\n$USERI2\n 70\n 32767\n  9\n$USERI3\n 70\n     "
           "0\n"
           "  9\n$USERI4\n 70\n     0\n  9\n$USERI5\n 70\n     5\n  9\n$USERR1\n 40\n1.2345\n  9\n$USERR2\n 40\n0.0\n"
           "  9\n$USERR3\n 40\n0.0\n  9\n$USERR4\n 40\n0.0\n  9\n$USERR5\n 40\n-0.5\n  9\n$DIMALT\n",
           "\n  9\n$SNAPANG\n 50\n0.0\n",
       })
    EXPECT_NE(header.find(part), std::string::npos) << part;
  EXPECT_TRUE(
      header.ends_with("\n  9\n$DIMAPOST\n  1\n\n  9\n$DIMALTF\n 40\n1.2345\n  9\n$DIMLFAC\n 40\n2.5\n  0\nENDSEC"))
      << header;
}

TEST(Release12Header, TheScaleFactorsOfA26xDrawingOnlyWhereItsCountSaysSo) {
  const std::string header = release12Header(release26Drawing().patch(17, Bytes().u16(121)).build());
  EXPECT_TRUE(header.ends_with("\n  9\n$DIMAPOST\n  1\n\n  0\nENDSEC")) << header;
}

TEST(Release12Header, ARelease9DrawingEndsWithItsChamfersAndMirrorText) {
  // The built drawing's header ends at offset 1006, which $MIRRTEXT needs: the run stops there
  // with the section ending in the last whole value.
  const std::string header = release12Header(
      DrawingBuilder("AC1004").headerAt(985, Bytes().i16(1).i16(1).raw(reals({0.5, 0.25})).u8(1)).build());
  EXPECT_TRUE(
      header.ends_with("\n  9\n$ATTREQ\n 70\n     1\n  9\n$ATTDIA\n 70\n     1\n  9\n$CHAMFERA\n 40\n0.5\n  9\n"
                       "$CHAMFERB\n 40\n0.25\nstopped: H.DWG ends at offset 1006: 2 bytes needed at offset 1005"))
      << header;
}

TEST(Release12Tables, ActiveViewportFromTheViewValues) {
  const std::string drawing = DrawingBuilder("AC1003")
                                  .headerAt(200, reals({7.25, 5.5, 0, 10.5}))
                                  .headerAt(232, Bytes().i16(1).raw(reals({0.5, 0.25, 1, 2, kPi / 2})).i16(1).i16(2))
                                  .headerAt(278, Bytes().i16(1).raw(reals({0.75, 1.25})))
                                  .headerAt(569, reals({0, 0, 1}))
                                  .headerAt(791, Bytes().i16(100))
                                  .headerAt(833, Bytes().i16(1))
                                  .build();
  test::DrawingRun run(drawing);
  atRelease12(run.run);
  writeVportTable(run.run);
  EXPECT_EQ(
      run.dxf(),
      "\n  0\nTABLE\n  2\nVPORT\n 70\n     1\n  0\nVPORT\n  2\n*ACTIVE\n 70\n     0\n 10\n0.0\n 20\n0.0\n 11\n1.0"
      "\n 21\n1.0\n 12\n7.25\n 22\n5.5\n 13\n1.0\n 23\n2.0\n 14\n0.5\n 24\n0.25\n 15\n0.75\n 25\n1.25\n 16\n0.0"
      "\n 26\n0.0\n 36\n1.0\n 40\n10.5\n 50\n90.0\n 72\n   100\n 73\n     1\n 75\n     1\n 76\n     1\n 77\n     1"
      "\n 78\n     2\n  0\nENDTAB");
}

// A STYLE entry: flags, name, height, width, obliquing, generation, last height, font, big font.
Bytes style(int flags, std::string_view name, std::string_view font, std::string_view bigFont = "") {
  return Bytes().u8(flags).field(name, 32).raw(reals({0, 1, 0})).u8(0).f64(0.2).field(font, 32).field(bigFont, 32);
}

TEST(Release12Tables, FontFilesWithTheirExtensionFoundOrNot) {
  test::ScratchDirectory shapes;
  test::writeFile(shapes.file("TXT.SHX"), "not read: a text font");
  const std::string drawing =
      DrawingBuilder("AC1003")
          .styles(130, {style(0, "STANDARD", "txt"), style(0, "BIG", "ROMANS.SHX", "C:\\FONTS\\CHINESE"),
                        style(1, "", "txt")})
          .build();
  test::DrawingRun run(drawing);
  atRelease12(run.run);
  run.run.release12.fileFolders = {shapes.path()};
  writeStyleTable(run.run);
  EXPECT_EQ(
      run.dxf(),
      "\n  0\nTABLE\n  2\nSTYLE\n 70\n     3\n  0\nSTYLE\n  2\nSTANDARD\n 70\n     0\n 40\n0.0\n 41\n1.0\n 50\n0.0\n 71"
      "\n     0\n 42\n0.2\n  3\ntxt.shx\n  4\n\n  0\nSTYLE\n  2\nBIG\n 70\n     0\n 40\n0.0\n 41\n1.0\n 50\n0.0\n 71\n"
      "     0\n 42\n0.2\n  3\nROMANS.SHX\n  4\nC:\\FONTS\\CHINESE.shx\n  0\nSTYLE\n  2\n\n 70\n     1\n 40\n0.0\n 41\n"
      "1.0\n 50\n0.0\n 71\n     0\n 42\n0.2\n  3\ntxt.shx\n  4\n\n  0\nENDTAB");
  const std::vector<FontFile> expected = {{"txt.shx", true}, {"ROMANS.SHX", false}, {"C:\\FONTS\\CHINESE.shx", false}};
  EXPECT_EQ(run.run.release12.fontFiles, expected);
  // txt.shx, found for the shape-file entry 2, is no shape file: no names.
  EXPECT_EQ(run.run.release12.shapeName(2, 0), nullptr);
}

// A compiled shape file holding `shapes` (number, name).
std::string shapeFile(const std::vector<std::pair<int, std::string>>& shapes) {
  Bytes index, definitions;
  for (const auto& [number, name] : shapes) {
    const Bytes definition = Bytes().raw(name).u8(0).u8(0x14).u8(0x10).u8(0);
    index.u16(static_cast<unsigned>(number)).u16(static_cast<unsigned>(definition.size()));
    definitions.raw(definition);
  }
  return Bytes()
      .raw("AutoCAD-86 shapes 1.0\r\n\x1a")
      .u16(static_cast<unsigned>(shapes.front().first))
      .u16(static_cast<unsigned>(shapes.back().first))
      .u16(static_cast<unsigned>(shapes.size()))
      .raw(index)
      .raw(definitions)
      .str();
}

TEST(ShapeFile, NamesByShapeNumber) {
  const std::string file = shapeFile({{131, "DIODE"}, {132, "RESIST"}, {200, ""}});
  const std::optional<ShapeNames> names =
      readShapeNames({reinterpret_cast<const std::uint8_t*>(file.data()), file.size()});
  const ShapeNames expected = {{131, "DIODE"}, {132, "RESIST"}, {200, ""}};
  ASSERT_TRUE(names);
  EXPECT_EQ(*names, expected);
}

TEST(ShapeFile, OtherFilesHoldNoNames) {
  const std::string sound = shapeFile({{131, "DIODE"}});
  for (const std::string& bytes : {
           std::string("AutoCAD-86 unifont 1.0\r\n\x1a") + std::string(20, '\0'),  // a font
           sound.substr(0, sound.size() - 4),                                      // its definition cut short
           sound.substr(0, 27),                                                    // its counts cut short
           std::string("AutoCAD-86 shapes 1.0\r\n"),                               // no end of the text
       }) {
    SCOPED_TRACE(bytes.size());
    EXPECT_FALSE(readShapeNames({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}));
  }
}

struct TranscodeCase {
  int codePage;
  int dxfCodePage;
  std::string text;
  std::string dxf;
};

TEST(CodePageTest, TranscodesIntoTheDxfCodePageWithEscapes) {
  const std::vector<TranscodeCase> cases = {
      {437, 1252, "caf\x82 \x9c", "caf\xe9 \xa3"},
      {437, 1252, "\xc9\xcd\xbb\xb3", "\\U+2554\\U+2550\\U+2557\\U+2502"},
      {437, 1252, "\x9b\xd5", "\xa2\\U+2552"},
      {437, 1253, "\xe0\xe2\xe1", "\xe1\xc3\\U+00DF"},  // αΓß: Windows-1253 lacks ß
      {850, 1252, "\x9b\xd5", "\xf8\\U+0131"},
      {852, 1252, "\xa5", "\\U+0105"},
      {852, 1250, "P\xfd\xa1li\xe7", "P\xf8\xedli\x9a"},  // Příliš
      {866, 1252, "\x80\xef", "\\U+0410\\U+044F"},
      {866, 1251, "\x8f\x8b\x8d \xc9", "\xcf\xcb\xcd \\U+2554"},    // ПЛН, and box drawing
      {737, 1253, "\x97\xa3\xe2\x9a\x98", "\xd9\xec\xdd\xe3\xe1"},  // Ωμέγα
      {857, 1254, "\x9e\xa7\x8d", "\xde\xf0\xfd"},                  // Şğı
      {1252, 1252, "\x80\x81", "\x80\\U+0081"},
      {1251, 1251, "\xcf", "\xcf"},
      {437, 1252, "C:\\U+0041 \\DIR", "C:\\U+005CU+0041 \\DIR"},
      // Control bytes in their caret form, a caret as "^ ".
      {437, 1252, "A\nB\rC\tD\x01\x1b\x1f", "A^JB^MC^ID^A^[^_"},
      {437, 1252, "x^2 ^J ^^", "x^ 2 ^ J ^ ^ "},
      {866, 1251, "\x8f\n", "\xcf^J"},
  };
  for (const TranscodeCase& c : cases) {
    SCOPED_TRACE(c.dxf);
    std::string scratch;
    std::int64_t counted = 10;
    const std::string_view dxf = CodePage::require(c.codePage, c.dxfCodePage).transcode(c.text, scratch, counted);
    EXPECT_EQ(dxf, c.dxf);
    const std::int64_t high =
        std::count_if(c.text.begin(), c.text.end(), [](char b) { return static_cast<unsigned char>(b) > 127; });
    EXPECT_EQ(CodePage::highBytes(dxf), high);
    EXPECT_EQ(counted, 10 + high);
  }
  std::string scratch;
  std::int64_t counted = 0;
  const std::string_view plain = "plain text";
  EXPECT_EQ(CodePage::require(437, 1252).transcode(plain, scratch, counted).data(), plain.data());
  EXPECT_EQ(counted, 0);
  EXPECT_THROW(CodePage::require(999, 1252), std::invalid_argument);
  EXPECT_THROW(CodePage::require(437, 850), std::invalid_argument);
}

// A byte that the DXF does not hold as it stands is found wherever it lies in a text of any
// length, and a plain text of any length is written as it stands, in place.
TEST(CodePageTest, FindsTheByteToTranscodeAtEveryPlaceOfTextsOfEveryLength) {
  const std::vector<std::pair<char, std::string>> bytes = {{'^', "^ "}, {'\x01', "^A"}, {'\x82', "\xe9"}};
  const CodePage& page = CodePage::require(437, 1252);
  for (std::size_t length = 0; length <= 20; ++length) {
    const std::string plain(length, 'a');
    std::string scratch;
    std::int64_t counted = 0;
    EXPECT_EQ(page.transcode(plain, scratch, counted).data(), plain.data()) << length;
    for (std::size_t at = 0; at < length; ++at)
      for (const auto& [byte, dxf] : bytes) {
        std::string text = plain;
        text[at] = byte;
        EXPECT_EQ(page.transcode(text, scratch, counted), plain.substr(0, at) + dxf + plain.substr(at + 1))
            << length << " " << at;
      }
  }
}

TEST(CodePageTest, TheDxfCodePageThatHoldsTheTextsCharacters) {
  const std::vector<std::pair<int, int>> cases = {{437, 1252}, {850, 1252},  {860, 1252},  {863, 1252},
                                                  {865, 1252}, {852, 1250},  {866, 1251},  {737, 1253},
                                                  {857, 1254}, {1250, 1250}, {1252, 1252}, {1254, 1254}};
  for (const auto& [number, dxfNumber] : cases) EXPECT_EQ(CodePage::dxfNumberFor(number), dxfNumber) << number;
}

// Translates `drawing` at `level` into the file `path`, its texts taken as code page `codePage`;
// a stop is a failure.
void translateTo(std::string_view drawing, OutputLevel level, const std::string& path, int codePage = 437) {
  RunObserver observer;
  TranslationRun run(DrawingReader(std::vector<std::uint8_t>(drawing.begin(), drawing.end()), path), nullptr, observer);
  run.release12.codePage = codePage;
  try {
    readPrologue(run);
    translateDrawing(run, level);
  } catch (const TranslationStop& stop) {
    ADD_FAILURE() << path << " stopped: " << stop.reason();
  }
  test::writeFile(path, run.dxf.text());
}

// The drawing's own level: 2.6x for an AC1003 drawing, Release 9 for any other.
OutputLevel ownLevel(std::string_view drawing) {
  return classifyVersion(drawing.substr(0, 6)) == OutputLevel::release26 ? OutputLevel::release26
                                                                         : OutputLevel::release9;
}

TEST(Release12Reader, TextsReadBackInTheirCodePage) {
  MORVANE_REQUIRE(test::pythonMissing(true));
  test::ScratchDirectory scratch;
  const std::string drawing =
      DrawingBuilder("AC1003")
          .layers(37, {Bytes().u8(0).field("0", 32).i16(7).u16(0)})
          .entities(Bytes()
                        .raw(entityRecord(7, 0, 0, reals({1, 4, 0.75}).counted("\x9b\xd5 caf\x82 \xc9\xcd\xbb")))
                        .raw(entityRecord(7, 0, 0, reals({1, 2, 0.75}).counted("C:\\U+0041 \xe1"))))
          .build();
  const struct {
    int codePage;
    std::vector<std::string> texts;
  } cases[] = {
      {437, {"\u00a2\u2552 caf\u00e9 \u2554\u2550\u2557", "C:\\U+0041 \u00df"}},
      {850, {"\u00f8\u0131 caf\u00e9 \u2554\u2550\u2557", "C:\\U+0041 \u00df"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codePage);
    const std::string path = scratch.file("T" + std::to_string(c.codePage) + ".dxf");
    translateTo(drawing, OutputLevel::release12, path, c.codePage);
    std::vector<std::string> arguments = {"texts", path};
    arguments.insert(arguments.end(), c.texts.begin(), c.texts.end());
    const test::CommandResult check = test::runPythonScript("release12_check.py", arguments);
    EXPECT_EQ(check.exitCode, 0) << check.output;
  }
}

TEST(Release12Reader, EveryRealDrawingLoadsWithItsRecordsValuesAndHeader) {
  MORVANE_REQUIRE(test::folderMissing(test::corpusFolder()));
  MORVANE_REQUIRE(test::pythonMissing(true));
  test::ScratchDirectory scratch;
  std::vector<std::string> arguments = {"corpus"};
  const std::vector<fs::path> drawings = test::drawingsBelow(test::corpusFolder());
  ASSERT_FALSE(drawings.empty());
  for (const fs::path& path : drawings) {
    const std::string drawing = test::readFile(path.string());
    const std::string name = path.parent_path().filename().string() + "_" + path.stem().string();
    arguments.push_back(scratch.file(name + ".r12.dxf"));
    arguments.push_back(scratch.file(name + ".own.dxf"));
    translateTo(drawing, OutputLevel::release12, arguments[arguments.size() - 2]);
    translateTo(drawing, ownLevel(drawing), arguments.back());
  }
  const test::CommandResult check = test::runPythonScript("release12_check.py", arguments);
  EXPECT_EQ(check.exitCode, 0) << check.output;
}

TEST(Release12Reader, HeaderValuesOfTheRealDrawings) {
  MORVANE_REQUIRE(test::folderMissing(test::corpusFolder()));
  MORVANE_REQUIRE(test::pythonMissing(true));
  // The values that the drawings hold beyond the other levels' HEADER sections, as the format's
  // description and the CAD program's own exports give them.
  const struct {
    const char* drawing;
    std::vector<std::string> values;
  } cases[] = {
      {"ac1003/blank__BLANK.DWG", {"$EXTMIN=1e20,1e20,1e20", "$EXTMAX=-1e20,-1e20,-1e20"}},
      {"ac1003/entity__3dface__3DFACE3.DWG", {"$EXTMAX=4.0,4.0,4.0"}},
      {"ac1003/header__user_timer__UT2.DWG",
       {"$TDUPDATE=2459438.0112133101", "$TDINDWG=0.0012771991", "$TDUSRTIMER=0.0011869213"}},
      {"ac1003/header__user_integer_2__U2.DWG", {"$USERI2=-32768"}},
      {"ac1003/header__user_integer_2__U3.DWG", {"$USERI2=32767"}},
      {"ac1003/header__user_real_1__USERR12.DWG", {"$USERR1=1.2345"}},
      {"ac1003/header__user_real_5__USERR52.DWG", {"$USERR5=1.2345"}},
      {"ac1003/header__dim_alternate_units_multiplier__D2.DWG", {"$DIMALTF=1.2345"}},
      {"ac1003/header__dim_linear_measurements_scale_factor__D2.DWG", {"$DIMLFAC=1.2345"}},
      {"reference/r9_entities.dwg",
       {"$TDCREATE=2459965.7034778936", "$CHAMFERA=0", "$CHAMFERB=0", "$MIRRTEXT=1", "$DWGCODEPAGE=ANSI_1252"}},
  };
  test::ScratchDirectory scratch;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.drawing);
    const std::string path = scratch.file(fs::path(c.drawing).stem().string() + ".dxf");
    translateTo(test::readFile((test::corpusFolder() / c.drawing).string()), OutputLevel::release12, path);
    std::vector<std::string> arguments = {"header", path};
    arguments.insert(arguments.end(), c.values.begin(), c.values.end());
    const test::CommandResult check = test::runPythonScript("release12_check.py", arguments);
    EXPECT_EQ(check.exitCode, 0) << check.output;
  }
}

TEST(Release12Reader, LibreCadDrawsThe3dLinesThatTheOtherLevelsLose) {
  MORVANE_REQUIRE(test::folderMissing(test::corpusFolder("reference")));
  MORVANE_REQUIRE(test::pythonMissing(true));
  MORVANE_REQUIRE(test::libreCadMissing());
  test::ScratchDirectory scratch;
  for (const char* name : {"r2.6_entities", "r9_entities"}) {
    SCOPED_TRACE(name);
    const std::string drawing =
        test::readFile((test::corpusFolder("reference") / (std::string(name) + ".dwg")).string());
    const std::string r12 = scratch.file(std::string(name) + ".r12.dxf");
    const std::string own = scratch.file(std::string(name) + ".own.dxf");
    translateTo(drawing, OutputLevel::release12, r12);
    translateTo(drawing, ownLevel(drawing), own);
    const test::CommandResult check =
        test::runPythonScript("release12_check.py", {"pictures", r12, own, scratch.file(name)});
    EXPECT_EQ(check.exitCode, 0) << check.output;
  }
}

std::string gdalMissing() {
  return test::runCommand("/usr/bin/python3 -c 'import osgeo.ogr' 2>/dev/null").exitCode == 0
             ? ""
             : "GDAL's Python bindings are not installed (Debian: python3-gdal)";
}

// Texts typed in the DOS code pages of the time, as the drawing holds them.
struct TypedText {
  int codePage;
  std::string bytes;
  std::string typed;  // UTF-8
};

const std::vector<TypedText>& typedTexts() {
  static const std::vector<TypedText> texts = {
      {437, "\x99\xe1\xf8 caf\x82", "Öß° café"},
      {850, "\x9d 2.0000 \xa5", "Ø 2.0000 Ñ"},
      {852, "P\xfd\xa1li\xe7 \xa7lu\x9cou\x9fk\xec", "Příliš žluťoučký"},
      {866, "\x8f\x8b\x8d \x86\xe3\xaa", "ПЛН Жук"},
      {737, "\x97\xa3\xe2\x9a\x98", "Ωμέγα"},
      {857, "\x9e\xa7\x8d", "Şğı"},
  };
  return texts;
}

// A drawing whose one TEXT holds `bytes`.
std::string drawingWithText(std::string_view bytes) {
  return DrawingBuilder("AC1004")
      .layers(37, {Bytes().u8(0).field("0", 32).i16(7).u16(0)})
      .entities(entityRecord(7, 0, 0, reals({1, 4, 0.75}).counted(bytes)))
      .build();
}

TEST(Release12Reader, TextsOfEveryCodePageReadBackAsTyped) {
  MORVANE_REQUIRE(test::pythonMissing(true));
  MORVANE_REQUIRE(gdalMissing());
  MORVANE_REQUIRE(test::libreCadMissing());
  test::ScratchDirectory scratch;
  for (const TypedText& c : typedTexts()) {
    SCOPED_TRACE(c.codePage);
    const std::string name = "T" + std::to_string(c.codePage);
    test::writeFile(scratch.file(name + ".DWG"), drawingWithText(c.bytes));
    const test::CommandResult convert =
        test::runCommand(std::string(MORVANE_CONVERT_BINARY) + " -q --codepage " + std::to_string(c.codePage) + " " +
                         test::shellQuoted(scratch.file(name + ".DWG")));
    ASSERT_EQ(convert.exitCode, 0) << convert.output;
    const test::CommandResult check = test::runPythonScript(
        "code_page_check.py", {"readers", scratch.file(name + ".dxf"), scratch.file(name), c.typed});
    EXPECT_EQ(check.exitCode, 0) << check.output;
  }
}

// At every level the texts are read in the code page of --codepage: the listing of --info, the
// manifest, the catalogue's full-text index and the pictures hold the characters typed.
TEST(Release12Convert, TheCodePageDecodesEveryTextShownOrStoredAtEveryLevel) {
  MORVANE_REQUIRE(test::pythonMissing(false));
  test::ScratchDirectory scratch;
  for (const char* level : {"12", "native"}) {
    SCOPED_TRACE(level);
    const std::string folder = scratch.file(level);
    fs::create_directories(folder);
    for (const TypedText& c : typedTexts()) {
      SCOPED_TRACE(c.codePage);
      const std::string name = folder + "/T" + std::to_string(c.codePage);
      test::writeFile(name + ".DWG", drawingWithText(c.bytes));
      const std::string convert = std::string(MORVANE_CONVERT_BINARY) + " -l " + level + " --codepage " +
                                  std::to_string(c.codePage) + " " + test::shellQuoted(name + ".DWG");
      const test::CommandResult run =
          test::runCommand(convert + " --svg --texts --manifest " + test::shellQuoted(name + ".jsonl") + " --catalog " +
                           test::shellQuoted(folder + "/c.sqlite"));
      ASSERT_EQ(run.exitCode, 0) << run.output;
      EXPECT_EQ(run.output.find("; texts read in code page"),
                std::string(level) == "12" || c.codePage == 437 ? std::string::npos : run.output.find(';'))
          << run.output;
      EXPECT_NE(test::readFile(name + ".jsonl").find("{\"kind\":\"TEXT\",\"value\":\"" + c.typed + "\"}"),
                std::string::npos);
      EXPECT_NE(test::readFile(name + ".svg").find(">" + c.typed + "</text>"), std::string::npos);
      const test::CommandResult info = test::runCommand(convert + " --info --texts");
      EXPECT_NE(info.output.find("\n    TEXT    " + c.typed + "\n"), std::string::npos) << info.output;
    }
    // The DOS codes of the degree, plus-minus and diameter signs: the characters themselves.
    test::writeFile(folder + "/SIGNS.DWG", drawingWithText("%%1292.0000 90%%127 %%p0.1"));
    const std::string signs = std::string(MORVANE_CONVERT_BINARY) + " -l " + level + " " +
                              test::shellQuoted(folder + "/SIGNS.DWG") + " --texts ";
    ASSERT_EQ(test::runCommand(signs + "--catalog " + test::shellQuoted(folder + "/c.sqlite")).exitCode, 0);
    EXPECT_NE(test::runCommand(signs + "--info").output.find("\n    TEXT    \u00d82.0000 90\u00b0 \u00b10.1\n"),
              std::string::npos);
    const test::CommandResult search = test::runPython(
        "import sqlite3, sys\n"
        "database = sqlite3.connect(sys.argv[1])\n"
        "for word in sys.argv[2:]:\n"
        "    print(sorted(row[0] for row in database.execute('SELECT path FROM texts_fts WHERE texts_fts MATCH ?',"
        " (word,))))\n",
        {folder + "/c.sqlite", "\"ПЛН\"", "\"Ø\"", "\"Şğı\"", "\"Ø\"*"});
    EXPECT_EQ(search.output, "['" + folder + "/T866.DWG']\n['" + folder + "/T850.DWG']\n['" + folder +
                                 "/T857.DWG']\n['" + folder + "/SIGNS.DWG', '" + folder + "/T850.DWG']\n");
  }
}

// A dimension's text of one blank is written empty, as the CAD program's own export writes it:
// LibreCAD then shows the measured value, as it does for the export.
TEST(Release12Reader, LibreCadDrawsTheDimensionValuesOfTheCadExport) {
  MORVANE_REQUIRE(test::folderMissing(test::corpusFolder("reference")));
  MORVANE_REQUIRE(test::pythonMissing(true));
  MORVANE_REQUIRE(test::libreCadMissing());
  test::ScratchDirectory scratch;
  for (const char* name : {"r2.6_dim", "r9_entities"}) {
    SCOPED_TRACE(name);
    const fs::path drawing = test::corpusFolder("reference") / (std::string(name) + ".dwg");
    const std::string r12 = scratch.file(std::string(name) + ".r12.dxf");
    translateTo(test::readFile(drawing.string()), OutputLevel::release12, r12);
    const test::CommandResult check = test::runPythonScript(
        "release12_check.py",
        {"dimensions", r12, fs::path(drawing).replace_extension(".dxf").string(), scratch.file(name)});
    EXPECT_EQ(check.exitCode, 0) << check.output;
  }
}

// Every control byte 1 to 31 in the names of layers, in their texts, in a linetype's name and a
// STYLE's font name: at Release 12 the DXF loads in ezdxf, GDAL and LibreCAD with every name
// distinct; at the drawing's own level the report warns that the DXF's lines are broken.
TEST(Release12Reader, NamesAndTextsWithEveryControlByteLoadInEveryReader) {
  MORVANE_REQUIRE(test::pythonMissing(true));
  MORVANE_REQUIRE(gdalMissing());
  MORVANE_REQUIRE(test::libreCadMissing());
  std::vector<Bytes> layers;
  Bytes texts;
  for (int byte = 1; byte < 32; ++byte) {
    const std::string name = "L" + std::string(1, static_cast<char>(byte)) + "X";
    layers.push_back(Bytes().u8(0).field(name, 32).i16(7).u16(0));
    texts.raw(entityRecord(7, static_cast<unsigned>(layers.size() - 1), 0,
                           reals({0, 2.0 * byte, 1}).counted("T" + std::string(1, static_cast<char>(byte)) + "X")));
  }
  const std::string drawing =
      DrawingBuilder("AC1004")
          .linetypes(91, {Bytes().u8(0).field("DASH\nED", 32).field("- -", 48).u8(65).u8(0).f64(0)})
          .layers(37, layers)
          .styles(130, {style(0, "STANDARD", "tx\nt")})
          .entities(texts)
          .build();
  test::ScratchDirectory scratch;
  test::writeFile(scratch.file("C.DWG"), drawing);
  const std::string convert = std::string(MORVANE_CONVERT_BINARY) + " " + test::shellQuoted(scratch.file("C.DWG"));
  const test::CommandResult r12 = test::runCommand(convert);
  EXPECT_EQ(r12.exitCode, 0) << r12.output;
  EXPECT_NE(r12.output.find("; 64 control bytes of names and texts written as ^J\n"), std::string::npos) << r12.output;
  const test::CommandResult check =
      test::runPythonScript("code_page_check.py", {"names", scratch.file("C.dxf"), scratch.file("names"), "31"});
  EXPECT_EQ(check.exitCode, 0) << check.output;
  const test::CommandResult own = test::runCommand(convert + " -l native");
  EXPECT_EQ(own.exitCode, 1);
  EXPECT_EQ(own.output.substr(0, own.output.find('\n')),
            "warnings   " + scratch.file("C.DWG") + " -> " + scratch.file("C.dxf") +
                ": Release 9, 31 entity records, 0 deleted; translated with warnings: 64 control bytes of names and "
                "texts break the DXF's lines (Release 12 writes them as ^J) at offset " +
                std::to_string(drawing.find("DASH\nED")));
}

TEST(Release12Convert, ReportsTheBytesAboveAsciiAndTheFontFiles) {
  test::ScratchDirectory scratch;
  fs::create_directories(scratch.file("drawings"));
  fs::create_directories(scratch.file("fonts"));
  const std::string drawing = DrawingBuilder("AC1004")
                                  .layers(37, {Bytes().u8(0).field("0", 32).i16(7).u16(0)})
                                  .styles(130, {style(0, "STANDARD", "txt"), style(1, "", "es")})
                                  .entities(Bytes()
                                                .raw(entityRecord(7, 0, 0, reals({1, 4, 0.75}).counted("caf\x82 \xc9")))
                                                .raw(entityRecord(4, 0, 0x02, reals({6, 6, 1}).u8(131).u8(1))))
                                  .build();
  test::writeFile(scratch.file("drawings/T.DWG"), drawing);
  test::writeFile(scratch.file("drawings/ES.SHX"), shapeFile({{131, "DIODE"}}));
  test::writeFile(scratch.file("fonts/TXT.SHX"), "a text font");
  const std::string convert = std::string(MORVANE_CONVERT_BINARY) + " -l 12 --codepage 850 ";
  const test::CommandResult beside = test::runCommand(convert + test::shellQuoted(scratch.file("drawings")));
  EXPECT_EQ(beside.exitCode, 0);
  // The line names the files found and counts the others; the summary names those, once.
  EXPECT_EQ(test::lines(beside.output),
            (std::vector<std::string>{
                "translated " + scratch.file("drawings/T.DWG") + " -> " + scratch.file("drawings/T.dxf") +
                    ": Release 12, 2 entity records, 0 deleted, 2 text bytes above 127; font files: es.shx (found), "
                    "1 not found",
                "1 drawing: 1 translated, 0 with warnings, 0 failed, 0 refused, 0 skipped",
                "1 drawing names shape files that were not found: txt.shx (1); give --shapes DIR"}));
  // -v names every file.
  const test::CommandResult verbose = test::runCommand(convert + "-v " + test::shellQuoted(scratch.file("drawings")));
  EXPECT_NE(verbose.output.find("; font files: txt.shx (not found), es.shx (found)\n"), std::string::npos)
      << verbose.output;
  const std::string dxf = test::withoutCarriageReturns(test::readFile(scratch.file("drawings/T.dxf")));
  EXPECT_NE(dxf.find("\n  1\ncaf\xe9 \\U+2554\n"), std::string::npos);
  EXPECT_NE(dxf.find("\n  2\nDIODE\n"), std::string::npos);
  const test::CommandResult withFonts =
      test::runCommand(convert + "--shapes " + test::shellQuoted(scratch.file("fonts")) + " " +
                       test::shellQuoted(scratch.file("drawings")));
  EXPECT_NE(withFonts.output.find("; font files: txt.shx (found), es.shx (found)\n"), std::string::npos)
      << withFonts.output;
  EXPECT_EQ(withFonts.output.find("not found"), std::string::npos) << withFonts.output;
}

TEST(Release12Convert, ManyThreadsWriteTheBytesAndTheCountsOfOne) {
  test::ScratchDirectory scratch;
  Bytes records;
  for (int i = 0; i < 3000; ++i)
    records.raw(entityRecord(7, 0, 0, reals({1, 4, 0.75}).counted("caf\x82 \xc9")))
        .raw(entityRecord(4, 0, 0x02, reals({6, 6, 1}).u8(131).u8(1)))
        .raw(entityRecord(22, 0, 0, reals({0, 0, 1, 0, 1, 1, 0, 1}), {.hasThickness = true, .thickness = 2}));
  const std::string drawing = DrawingBuilder("AC1004")
                                  .layers(37, {Bytes().u8(0).field("0", 32).i16(7).u16(0)})
                                  .styles(130, {style(0, "STANDARD", "txt"), style(1, "", "es")})
                                  .entities(records)
                                  .build();
  test::writeFile(scratch.file("T.DWG"), drawing);
  test::writeFile(scratch.file("ES.SHX"), shapeFile({{131, "DIODE"}}));
  std::string reports[2];
  for (int run = 0; run < 2; ++run) {
    const std::string output = scratch.file(run == 0 ? "one" : "eight");
    const test::CommandResult result =
        test::runCommand(std::string(MORVANE_CONVERT_BINARY) + " -l 12 -j " + (run == 0 ? "1" : "8") + " -o " +
                         test::shellQuoted(output) + " --manifest " + test::shellQuoted(output + ".jsonl") + " " +
                         test::shellQuoted(scratch.file("T.DWG")));
    EXPECT_EQ(result.exitCode, 0) << result.output;
    reports[run] = result.output.substr(result.output.find(':'));
  }
  EXPECT_EQ(reports[0], reports[1]);
  EXPECT_NE(reports[0].find(", 9000 entity records, 0 deleted, 6000 text bytes above 127;"), std::string::npos)
      << reports[0];
  EXPECT_NE(reports[0].find("; 3000 values not written: the thickness of 3DFACE\n"), std::string::npos) << reports[0];
  EXPECT_EQ(test::readFile(scratch.file("one/T.dxf")), test::readFile(scratch.file("eight/T.dxf")));
  EXPECT_NE(test::readFile(scratch.file("eight.jsonl")).find("\"values_not_written\":3000,"), std::string::npos);
}

TEST(Release12Convert, RefusesAnUnknownLevelOrCodePage) {
  const std::string convert = std::string(MORVANE_CONVERT_BINARY) + " ";
  for (const char* arguments : {"-l 13 x.dwg", "-l 12 --codepage 1255 x.dwg", "--dxf-codepage ANSI_1255 x.dwg"}) {
    SCOPED_TRACE(arguments);
    EXPECT_EQ(test::runCommand(convert + arguments + " 2>/dev/null").exitCode, 2);
  }
}

}  // namespace
}  // namespace morvane
