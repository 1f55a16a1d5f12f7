#include "sections/tables_section.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>

#include "support/drawing_builder.h"
#include "support/drawing_run.h"
#include "support/translate_in_memory.h"

namespace morvane {
namespace {

using test::Bytes;
using test::DrawingBuilder;
using test::DrawingRun;

constexpr double kPi = 3.141592653589793;

Bytes linetype(std::string_view name, unsigned dashCount = 0, std::initializer_list<double> dashes = {}) {
  Bytes entry;
  entry.u8(0).field(name, 32).field("", 48).u8(65).u8(dashCount).f64(2);
  for (double dash : dashes) entry.f64(dash);
  return entry;
}

Bytes layer(std::string_view name, unsigned linetypeIndex) {
  return Bytes().u8(0).field(name, 32).i16(7).u16(linetypeIndex);
}

bool endsWith(const std::string& text, const std::string& ending) {
  return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

TEST(TablesSectionTest, WritesEveryTableBetweenTheSectionHeads) {
  const std::string drawing =
      DrawingBuilder("AC1004")
          .linetypes(187,
                     {Bytes().u8(64).field("DASHDOT", 32).field("_ . _ .", 48).u8(65).u8(2).f64(1.5).f64(1).f64(-0.5)})
          .layers(40, {Bytes().u8(0x81).field("WALLS", 32).i16(-3).u16(0)})
          .styles(130, {Bytes()
                            .u8(0)
                            .field("SLANT", 32)
                            .f64(0.25)
                            .f64(0.8)
                            .f64(kPi / 6)
                            .u8(0xfc)
                            .f64(0.2)
                            .field("romans", 32)
                            .field("", 32)})
          .views(89, {Bytes().u8(0).field("PLAN", 32).f64(10).f64(5).f64(-5).f64(20).f64(0).f64(0).f64(1)})
          .build();
  const std::string dxf = test::withoutCarriageReturns(test::translateInMemory(drawing, OutputLevel::release9).dxf);
  const std::size_t begin = dxf.find("ENDSEC\n  0\nSECTION\n  2\nTABLES\n");
  const std::size_t end = dxf.find("\n  0\nSECTION\n  2\nBLOCKS\n");
  ASSERT_NE(begin, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  EXPECT_EQ(dxf.substr(begin, end - begin),
            "ENDSEC\n  0\nSECTION\n  2\nTABLES\n"
            "  0\nTABLE\n  2\nLTYPE\n 70\n     1\n"
            "  0\nLTYPE\n  2\nDASHDOT\n 70\n    64\n  3\n_ . _ .\n 72\n    65\n 73\n     2\n 40\n1.500000\n"
            " 49\n1.000000\n 49\n-0.500000\n"
            "  0\nENDTAB\n"
            "  0\nTABLE\n  2\nLAYER\n 70\n     1\n"
            "  0\nLAYER\n  2\nWALLS\n 70\n  -127\n 62\n    -3\n  6\nDASHDOT\n"
            "  0\nENDTAB\n"
            "  0\nTABLE\n  2\nSTYLE\n 70\n     1\n"
            "  0\nSTYLE\n  2\nSLANT\n 70\n     0\n 40\n0.250000\n 41\n0.800000\n 50\n30.000000\n 71\n    -4\n"
            " 42\n0.200000\n  3\nromans\n  4\n\n"
            "  0\nENDTAB\n"
            "  0\nTABLE\n  2\nVIEW\n 70\n     1\n"
            "  0\nVIEW\n  2\nPLAN\n 70\n     0\n 40\n10.000000\n 10\n5.000000\n 20\n-5.000000\n 41\n20.000000\n"
            " 11\n0.000000\n 21\n0.000000\n 31\n1.000000\n"
            "  0\nENDTAB\n"
            "  0\nENDSEC");
}

TEST(TablesSectionTest, ATableOfNoEntriesWritesItsHeadAndEnd) {
  struct Case {
    std::function<void(DrawingBuilder&)> count;
    void (*writer)(TranslationRun&);
    const char* text;
  };
  const Case cases[] = {
      {[](DrawingBuilder& b) { b.linetypes(187, {}, 0); }, writeLtypeTable,
       "\n  0\nTABLE\n  2\nLTYPE\n 70\n     0\n  0\nENDTAB"},
      {[](DrawingBuilder& b) { b.layers(40, {layer("L", 0)}, -1); }, writeLayerTable,
       "\n  0\nTABLE\n  2\nLAYER\n 70\n    -1\n  0\nENDTAB"},
      {[](DrawingBuilder& b) { b.styles(130, {}, 0x8000); }, writeStyleTable,
       "\n  0\nTABLE\n  2\nSTYLE\n 70\n-32768\n  0\nENDTAB"},
      {[](DrawingBuilder& b) { b.views(89, {}, 0); }, writeViewTable,
       "\n  0\nTABLE\n  2\nVIEW\n 70\n     0\n  0\nENDTAB"},
  };
  for (const Case& c : cases) {
    DrawingBuilder builder("AC1004");
    c.count(builder);
    DrawingRun run(builder.build());
    c.writer(run.run);
    EXPECT_EQ(run.dxf(), c.text);
  }
}

TEST(TablesSectionTest, WritesTheDashLengthsThatTheCountAnnounces) {
  struct Case {
    unsigned count;
    Bytes entry;
    const char* tail;
  };
  const Case cases[] = {
      {0, linetype("A", 0), "\n 73\n     0\n 40\n2.000000\n  0\nENDTAB"},
      {2, linetype("A", 2, {0.75, -0.25}), "\n 73\n     2\n 40\n2.000000\n 49\n0.750000\n 49\n-0.250000\n  0\nENDTAB"},
      // A count of 128 or more is negative: no dash length is read (the drawing ends here).
      {128, linetype("A", 128), "\n 73\n  -128\n 40\n2.000000\n  0\nENDTAB"},
      {255, linetype("A", 255), "\n 73\n    -1\n 40\n2.000000\n  0\nENDTAB"},
  };
  for (const Case& c : cases) {
    DrawingRun run(DrawingBuilder("AC1004").linetypes(static_cast<unsigned>(c.entry.size()), {c.entry}).build());
    writeLtypeTable(run.run);
    EXPECT_TRUE(endsWith(run.dxf(), c.tail)) << c.count << run.dxf();
  }
}

TEST(TablesSectionTest, NamesEachLayersLinetype) {
  struct Case {
    unsigned index;
    const char* name;
  };
  const Case cases[] = {{0, "CONTINUOUS"}, {1, "DASHED"},        {255, "BYBLOCK"},
                        {2, "MISSING_2"},  {256, "MISSING_256"}, {65535, "MISSING_65535"}};
  std::vector<Bytes> layers;
  for (const Case& c : cases) layers.push_back(layer("L" + std::to_string(c.index), c.index));
  DrawingRun run(
      DrawingBuilder("AC1004").linetypes(187, {linetype("CONTINUOUS"), linetype("DASHED")}).layers(40, layers).build());
  writeLtypeTable(run.run);
  writeLayerTable(run.run);
  for (const Case& c : cases) {
    const std::string entry =
        "\n  0\nLAYER\n  2\nL" + std::to_string(c.index) + "\n 70\n     0\n 62\n     7\n  6\n" + c.name + "\n  0\n";
    EXPECT_NE(run.dxf().find(entry), std::string::npos) << entry;
  }
  EXPECT_EQ(run.run.layerNames.name(1), "L1");
}

TEST(TablesSectionTest, WritesEntriesBeyondTheRegistrysSlotsWithoutRegisteringThem) {
  std::vector<Bytes> linetypes;
  for (int i = 0; i < 257; ++i) linetypes.push_back(linetype("LT" + std::to_string(i)));
  DrawingRun run(DrawingBuilder("AC1004")
                     .linetypes(187, linetypes)
                     .layers(40, {layer("A", 254), layer("B", 255), layer("C", 256)})
                     .build());
  writeLtypeTable(run.run);
  writeLayerTable(run.run);
  const std::string dxf = run.dxf();
  for (const char* name : {"LT0", "LT254", "LT255", "LT256"})
    EXPECT_NE(dxf.find(std::string("\n  0\nLTYPE\n  2\n") + name + "\n"), std::string::npos) << name;
  EXPECT_NE(dxf.find("\n  2\nA\n 70\n     0\n 62\n     7\n  6\nLT254\n"), std::string::npos);
  EXPECT_NE(dxf.find("\n  2\nB\n 70\n     0\n 62\n     7\n  6\nBYBLOCK\n"), std::string::npos);
  EXPECT_NE(dxf.find("\n  2\nC\n 70\n     0\n 62\n     7\n  6\nMISSING_256\n"), std::string::npos);
}

TEST(TablesSectionTest, ANameThatFillsItsFieldKeepsAllThirtyTwoCharacters) {
  const std::string name = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
  DrawingRun run(DrawingBuilder("AC1004")
                     .linetypes(187, {Bytes().u8(0).raw(name).field("dots", 48).u8(65).u8(0).f64(0)})
                     .layers(40, {Bytes().u8(0).raw(name).i16(1).u16(0)})
                     .build());
  writeLtypeTable(run.run);
  writeLayerTable(run.run);
  EXPECT_NE(run.dxf().find("\n  2\n" + name + "\n 70\n     0\n  3\ndots\n"), std::string::npos);
  EXPECT_NE(run.dxf().find("\n  2\n" + name + "\n 70\n     0\n 62\n     1\n  6\n" + name + "\n"), std::string::npos);
}

TEST(TablesSectionTest, AFailedMemoryRequestForANameStopsTheRun) {
  struct Case {
    NameRegistry TranslationRun::*registry;
    int linetypes;
    const char* message;
    const char* dxfEnding;  // the DXF written up to the failure
  };
  const Case cases[] = {
      {&TranslationRun::linetypeNames, 1, "\nerror : memory request failed : linenames",
       "\n  0\nTABLE\n  2\nLTYPE\n 70\n     1\n  0"},
      {&TranslationRun::linetypeNames, 0, "\nerror : BYBLOCK", "\n  0\nTABLE\n  2\nLTYPE\n 70\n     0\n  0"},
      {&TranslationRun::layerNames, 1, "\nerror : memory request failed : laynames",
       "\n  0\nTABLE\n  2\nLAYER\n 70\n     1\n  0"},
      {&TranslationRun::styleNames, 1, "\nerror : memory request failed : stylenames",
       "\n  0\nTABLE\n  2\nSTYLE\n 70\n     1\n  0"},
  };
  for (const Case& c : cases) {
    std::vector<Bytes> linetypes;
    if (c.linetypes) linetypes.push_back(linetype("CONTINUOUS"));
    DrawingRun run(DrawingBuilder("AC1004")
                       .linetypes(187, linetypes)
                       .layers(40, {layer("0", 0)})
                       .styles(130, {Bytes().u8(0).field("STANDARD", 32)})
                       .build());
    (run.run.*c.registry).obtainStorage = [] { throw std::bad_alloc(); };
    try {
      writeLtypeTable(run.run);
      writeLayerTable(run.run);
      writeStyleTable(run.run);
      ADD_FAILURE() << "no stop: " << c.message;
    } catch (const TranslationStop& stop) {
      EXPECT_EQ(stop.consoleText(), c.message);
      EXPECT_EQ(stop.exitCode(), 1);
      EXPECT_TRUE(endsWith(run.dxf(), c.dxfEnding)) << run.dxf();
    }
  }
}

TEST(TablesSectionTest, AnEntryBeyondTheEndOfTheDrawingStopsTheRun) {
  // The view table lies at the end of the file; its count announces a second entry.
  DrawingBuilder builder("AC1004");
  builder.views(89, {Bytes().u8(0).field("PLAN", 32).f64(10).f64(5).f64(-5).f64(20).f64(0).f64(0).f64(1)}, 2);
  const std::string drawing = builder.build();
  const test::MemoryTranslation result = test::translateInMemory(drawing, OutputLevel::release9);
  ASSERT_TRUE(result.stop.has_value());
  EXPECT_EQ(result.stop->offset(), static_cast<long long>(drawing.size()));
  EXPECT_EQ(result.stop->exitCode(), 1);
  EXPECT_NE(result.stop->consoleText().find("TEST.DWG"), std::string::npos);
  EXPECT_TRUE(endsWith(test::withoutCarriageReturns(result.dxf), "\n 31\n1.000000\n  0\nENDTAB"));
}

TEST(TablesSectionTest, AnEntryCutByTheEndOfTheDrawingIsNotWrittenInPart) {
  // The one style entry starts 41 bytes before the end: its flags, name and height can be
  // read, its width factor cannot. The lines already formatted for it are taken back.
  const std::size_t size = DrawingBuilder("AC1004").build().size();
  DrawingBuilder builder("AC1004");
  builder.styles(130, {}, 1).patch(70, Bytes().i32(static_cast<std::int32_t>(size - 41)));
  const test::MemoryTranslation result = test::translateInMemory(builder.build(), OutputLevel::release9);
  ASSERT_TRUE(result.stop.has_value());
  EXPECT_EQ(result.stop->offset(), static_cast<long long>(size));
  EXPECT_TRUE(endsWith(test::withoutCarriageReturns(result.dxf), "\n  0\nTABLE\n  2\nSTYLE\n 70\n     1\n  0\nENDTAB"));
}

}  // namespace
}  // namespace morvane
