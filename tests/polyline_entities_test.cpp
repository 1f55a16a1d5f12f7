// POLYLINE, VERTEX, 3DLINE, 3DFACE and DIMENSION records against their literal DXF text, and the
// 3DLINE lines of a run in a real terminal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/entity_run.h"
#include "support/scratch_directory.h"
#include "support/tmux_session.h"

namespace morvane {
namespace {

using test::Bytes;
using test::Common;
using test::entityRecord;

constexpr double kPi = 3.141592653589793;

struct Translation {
  std::string dxf;  // "\n" line ends
  std::string console;
};

// Translates `records` as the ENTITIES section of a drawing, with the test names registered and
// block 0 "*D0". The walk meets the section's end only when every record is read to its last
// byte.
Translation translateSection(const Bytes& records) {
  test::EntityRun entityRun(test::DrawingBuilder().entities(records).build());
  test::registerTestNames(entityRun.run);
  entityRun.run.blockNames.set(0, "*D0");
  entityRun.translateSection();
  return {entityRun.dxf(), entityRun.observer.console};
}

struct RecordCase {
  const char* name;
  Bytes record;
  std::string dxf;
  std::string console = "";
};

void expectCases(const std::vector<RecordCase>& cases) {
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Translation result = translateSection(c.record);
    EXPECT_EQ(result.dxf, c.dxf + "\nENDSEC");
    EXPECT_EQ(result.console, c.console);
  }
}

const Common kAllCommonFields{
    .colour = 5, .linetype = 2, .hasElevation = true, .elevation = 3, .hasThickness = true, .thickness = 4};

TEST(PolylineEntities, Polyline) {
  expectCases({
      {"no option bits", entityRecord(19, 1, 0, Bytes()), "\nPOLYLINE\n  8\nWALLS\n 66\n     1\n  0"},
      {"all option bits, after all common lines",
       entityRecord(19, 1, 0x0f, Bytes().u8(200).f64(0.5).f64(1.25).f64(-2), kAllCommonFields),
       "\nPOLYLINE\n  8\nWALLS\n  6\nDASHED\n 62\n     5\n 38\n3.000000\n 39\n4.000000\n 66\n     1"
       "\n 70\n   200\n 40\n0.500000\n 41\n1.250000\n 42\n-2.000000\n  0"},
      {"bits 0 and 3", entityRecord(19, 1, 0x09, Bytes().u8(1).f64(7)),
       "\nPOLYLINE\n  8\nWALLS\n 66\n     1\n 70\n     1\n 42\n7.000000\n  0"},
      {"bit 2 alone", entityRecord(19, 1, 0x04, Bytes().f64(0.75)),
       "\nPOLYLINE\n  8\nWALLS\n 66\n     1\n 41\n0.750000\n  0"},
  });
}

TEST(PolylineEntities, Vertex) {
  expectCases({
      {"no option bits", entityRecord(20, 1, 0, Bytes().f64(1.5).f64(-2.25)),
       "\nVERTEX\n  8\nWALLS\n 10\n1.500000\n 20\n-2.250000\n  0"},
      {"bits 0 to 4, tangent of pi radians",
       entityRecord(20, 1, 0x1f, Bytes().f64(1.5).f64(-2.25).f64(0.1).f64(0.2).f64(1).u8(16).f64(kPi),
                    Common{.colour = 200}),
       "\nVERTEX\n  8\nWALLS\n 62\n   -56\n 10\n1.500000\n 20\n-2.250000\n 40\n0.100000\n 41\n0.200000"
       "\n 42\n1.000000\n 70\n    16\n 50\n180.000000\n  0"},
      {"bits 3 and 4", entityRecord(20, 1, 0x18, Bytes().f64(0).f64(0).u8(255).f64(kPi / 2), kAllCommonFields),
       "\nVERTEX\n  8\nWALLS\n  6\nDASHED\n 62\n     5\n 38\n3.000000\n 39\n4.000000\n 10\n0.000000\n 20\n0.000000"
       "\n 70\n   255\n 50\n90.000000\n  0"},
  });
}

const std::string kLineXY = "\n 10\n1.000000\n 20\n2.000000\n 11\n3.000000\n 21\n4.000000";

TEST(PolylineEntities, ThreeDLine) {
  const Bytes plain = Bytes().f64(1).f64(2).f64(3).f64(4);
  expectCases({
      {"no option bits", entityRecord(21, 1, 0, plain), "\n3DLINE\n  8\nWALLS" + kLineXY + "\n  0", "\n3dLINE"},
      {"bits 2 and 3 change nothing", entityRecord(21, 1, 0x0c, plain), "\n3DLINE\n  8\nWALLS" + kLineXY + "\n  0",
       "\n3dLINE"},
      {"bits 0 and 1", entityRecord(21, 1, 0x03, Bytes().f64(1).f64(2).f64(5).f64(3).f64(4).f64(6)),
       "\n3DLINE\n  8\nWALLS\n 10\n1.000000\n 20\n2.000000\n 30\n5.000000\n 11\n3.000000\n 21\n4.000000"
       "\n 31\n6.000000\n  0",
       "\n3dLINE"},
      {"bit 1 alone", entityRecord(21, 1, 0x02, Bytes().f64(1).f64(2).f64(3).f64(4).f64(6)),
       "\n3DLINE\n  8\nWALLS" + kLineXY + "\n 31\n6.000000\n  0", "\n3dLINE"},
      {"elevation and thickness read, not written", entityRecord(21, 1, 0, plain, kAllCommonFields),
       "\n3DLINE\n  8\nWALLS\n  6\nDASHED\n 62\n     5" + kLineXY + "\n  0", "\n3dLINE"},
      {"elevation and thickness alone",
       entityRecord(21, 1, 0x01, Bytes().f64(1).f64(2).f64(9).f64(3).f64(4),
                    Common{.hasElevation = true, .elevation = 3, .hasThickness = true, .thickness = 4}),
       "\n3DLINE\n  8\nWALLS\n 10\n1.000000\n 20\n2.000000\n 30\n9.000000\n 11\n3.000000\n 21\n4.000000\n  0",
       "\n3dLINE"},
  });
}

TEST(PolylineEntities, ThreeDFace) {
  expectCases({
      {"no option bits", entityRecord(22, 1, 0, Bytes().f64(1).f64(2).f64(3).f64(4).f64(5).f64(6).f64(7).f64(8)),
       "\n3DFACE\n  8\nWALLS" + kLineXY + "\n 12\n5.000000\n 22\n6.000000\n 13\n7.000000\n 23\n8.000000\n  0"},
      {"bits 0 to 3, elevation and thickness read, not written",
       entityRecord(22, 1, 0x0f,
                    Bytes().f64(1).f64(2).f64(-1).f64(3).f64(4).f64(-2).f64(5).f64(6).f64(-3).f64(7).f64(8).f64(-4),
                    kAllCommonFields),
       "\n3DFACE\n  8\nWALLS\n  6\nDASHED\n 62\n     5\n 10\n1.000000\n 20\n2.000000\n 30\n-1.000000"
       "\n 11\n3.000000\n 21\n4.000000\n 31\n-2.000000\n 12\n5.000000\n 22\n6.000000\n 32\n-3.000000"
       "\n 13\n7.000000\n 23\n8.000000\n 33\n-4.000000\n  0"},
  });
}

TEST(PolylineEntities, ThreeDLineAfterThreeDFaceWritesItsHead) {
  const Bytes records =
      Bytes()
          .raw(entityRecord(22, 1, 0x04, Bytes().f64(1).f64(2).f64(3).f64(4).f64(5).f64(6).f64(9).f64(7).f64(8)))
          .raw(entityRecord(21, 1, 0, Bytes().f64(1).f64(2).f64(3).f64(4)));
  const Translation result = translateSection(records);
  EXPECT_EQ(result.dxf, "\n3DFACE\n  8\nWALLS" + kLineXY +
                            "\n 12\n5.000000\n 22\n6.000000\n 32\n9.000000\n 13\n7.000000\n 23\n8.000000\n  0"
                            "\n3DLINE\n  8\nWALLS" +
                            kLineXY + "\n  0\nENDSEC");
  EXPECT_EQ(result.console, "\n3dLINE");
}

// A DIMENSION of block 4 with definition point (1, 2) and text middle point (3, 4), and the
// option fields `options`.
Bytes dimension(unsigned optionBits, const Bytes& options, unsigned block = 4) {
  return entityRecord(23, 1, optionBits, Bytes().u16(block).f64(1).f64(2).f64(3).f64(4).raw(options));
}

const std::string kDimensionHead =
    "\nDIMENSION\n  8\nWALLS\n  2\nDOOR\n 10\n1.000000\n 20\n2.000000\n 11\n3.000000\n 21\n4.000000";

TEST(PolylineEntities, Dimension) {
  expectCases({
      {"no option bits", dimension(0, Bytes()), kDimensionHead + "\n  0"},
      {"bits 3 and 4: the first point is 13 and 23", dimension(0x18, Bytes().f64(5).f64(6).f64(7).f64(8)),
       kDimensionHead + "\n 13\n5.000000\n 23\n6.000000\n 14\n7.000000\n 24\n8.000000\n  0"},
      {"bit 3 alone", dimension(0x08, Bytes().f64(5).f64(6)), kDimensionHead + "\n 14\n5.000000\n 24\n6.000000\n  0"},
      {"bit 4 alone", dimension(0x10, Bytes().f64(5).f64(6)), kDimensionHead + "\n 13\n5.000000\n 23\n6.000000\n  0"},
      {"bit 8 alone, in degrees", dimension(0x100, Bytes().f64(kPi / 2)), kDimensionHead + "\n 50\n90.000000\n  0"},
      {"text of length 0", dimension(0x04, Bytes().counted("")), kDimensionHead + "\n  1\n\n  0"},
      {"text of one blank, as the drawing holds it", dimension(0x04, Bytes().counted(" ")),
       kDimensionHead + "\n  1\n \n  0"},
      {"text cut at its zero byte, all of it read", dimension(0x04, Bytes().counted(std::string_view("AB\0CD", 5))),
       kDimensionHead + "\n  1\nAB\n  0"},
      {"block number 300", dimension(0, Bytes(), 300),
       "\nDIMENSION\n  8\nWALLS\n  2\nMISSING_300\n 10\n1.000000\n 20\n2.000000\n 11\n3.000000\n 21\n4.000000\n  0"},
      {"empty block slot", dimension(0, Bytes(), 7),
       "\nDIMENSION\n  8\nWALLS\n  2\nMISSING_7\n 10\n1.000000\n 20\n2.000000\n 11\n3.000000\n 21\n4.000000\n  0"},
      {"all option bits",
       entityRecord(23, 1, 0x1ff,
                    Bytes()
                        .u16(0)
                        .f64(1)
                        .f64(2)
                        .f64(3)
                        .f64(4)
                        .f64(12)
                        .f64(22)
                        .u8(6)
                        .counted("12.5")
                        .f64(13)
                        .f64(23)
                        .f64(14)
                        .f64(24)
                        .f64(15)
                        .f64(25)
                        .f64(16)
                        .f64(26)
                        .f64(0.18)
                        .f64(kPi),
                    kAllCommonFields),
       "\nDIMENSION\n  8\nWALLS\n  6\nDASHED\n 62\n     5\n 38\n3.000000\n 39\n4.000000\n  2\n*D0"
       "\n 10\n1.000000\n 20\n2.000000\n 11\n3.000000\n 21\n4.000000\n 12\n12.000000\n 22\n22.000000"
       "\n 70\n     6\n  1\n12.5\n 13\n13.000000\n 23\n23.000000\n 14\n14.000000\n 24\n24.000000"
       "\n 15\n15.000000\n 25\n25.000000\n 16\n16.000000\n 26\n26.000000\n 40\n0.180000\n 50\n180.000000\n  0"},
  });
}

TEST(PolylineEntitiesInTerminal, ThreeDLineOnTheRunScreen) {
  if (!test::tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  test::ScratchDirectory scratch;
  const Bytes line = Bytes().f64(1).f64(2).f64(3).f64(4);
  const Bytes face = Bytes().raw(line).raw(line);
  test::writeFile(scratch.file("lines3d.dwg"), test::DrawingBuilder()
                                                   .layers(37, {Bytes().u8(0).field("0", 32).i16(7).u16(0)})
                                                   .entities(Bytes()
                                                                 .raw(entityRecord(21, 0, 0, line))
                                                                 .raw(entityRecord(22, 0, 0, face))
                                                                 .raw(entityRecord(21, 0, 0, line)))
                                                   .entityCount(3)
                                                   .build());
  test::TmuxSession tmux(scratch.path(), MORVANE_BINARY);
  ASSERT_EQ(tmux.query("#{pane_width}x#{pane_height}"), "80x25");
  tmux.waitForRow(7, "Main Menu");
  tmux.send("1 Enter");
  tmux.waitForRow(17, "Enter NAME of drawing:");
  tmux.send("lines3d Enter");
  tmux.waitForRow(8, "Translate");
  tmux.send("2 Enter");
  const std::vector<std::string> screen = tmux.waitForRow(24, "Press any key to continue");
  // Every record number stands at row 19, column 48, and every 3DLINE writes its line below it.
  const std::vector<std::string> expected = {
      "** PHASE I **   :  HEADER",
      "** PHASE II **  :  LINETYPES : LAYERS : STYLES : VIEWS : BLOCKS",
      "** PHASE III ** :  Acad says 3 entities : "
      "      "
      "3",
      "3dLINE TRANSLATED : 0 DELETED",
      "",
      "lines3d.dxf created",
      "",
      "Press any key to continue",
  };
  EXPECT_EQ(std::vector<std::string>(screen.begin() + 17, screen.end()), expected);
  tmux.send("x");
  tmux.waitForRow(7, "Main Menu");
  tmux.send("0 Enter");
  EXPECT_EQ(tmux.waitForExit(), 0);
}

}  // namespace
}  // namespace morvane
