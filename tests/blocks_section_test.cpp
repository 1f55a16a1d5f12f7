// The BLOCKS section: names registered before any definition, anonymous blocks numbered, each
// definition's head, entities and closing lines, and blocks that end badly.
#include "sections/blocks_section.h"

#include <gtest/gtest.h>

#include <string>

#include "support/entity_run.h"

namespace morvane::test {
namespace {

const char* const kSectionHead = "\n  0\nSECTION\n  2\nBLOCKS\n  0";

Bytes blockRecord(double x = 0) { return entityRecord(12, 1, 0, Bytes().f64(x).f64(0)); }
Bytes endblk() { return entityRecord(13, 1, 0, Bytes()); }
Bytes emptyBlock() { return Bytes().raw(blockRecord()).raw(endblk()); }

// The DXF lines of a block holding nothing but its BLOCK and ENDBLK records on layer WALLS.
std::string emptyDefinition(const std::string& name) {
  return "\nBLOCK\n  8\nWALLS\n  2\n" + name +
         "\n 70\n     0\n 10\n0.000000\n 20\n0.000000\n  0\nENDBLK\n  8\nWALLS\n  0";
}

std::string writeBlocks(EntityRun& entityRun) {
  registerTestNames(entityRun.run);
  writeBlocksSection(entityRun.run, EntityStreamMode::blockDefinition);
  return entityRun.dxf();
}

TEST(BlocksSection, EmptyTableWritesTheHeadAndTheEnd) {
  EntityRun entityRun(DrawingBuilder().build());
  EXPECT_EQ(writeBlocks(entityRun), std::string(kSectionHead) + "\nENDSEC");
  EXPECT_FALSE(entityRun.run.blockNames.holds(0));
}

TEST(BlocksSection, DefinitionLinesComeInTheirOrder) {
  Common colour;
  colour.colour = 1;
  const Bytes records = Bytes()
                            .raw(entityRecord(12, 3, 0, Bytes().f64(1).f64(2), colour))
                            .raw(entityRecord(3, 1, 0, Bytes().f64(1).f64(2).f64(0.5)))
                            .raw(endblk());
  EntityRun entityRun(DrawingBuilder().block(200, "DOOR", records).blockEntrySize(40).build());
  entityRun.run.layerNames.set(3, "FRAME");
  EXPECT_EQ(writeBlocks(entityRun), std::string(kSectionHead) +
                                        "\nBLOCK\n  8\nFRAME\n  2\nDOOR\n 70\n   200"
                                        "\n 62\n     1\n 10\n1.000000\n 20\n2.000000\n  0"
                                        "\nCIRCLE\n  8\nWALLS\n 10\n1.000000\n 20\n2.000000\n 40\n0.500000\n  0"
                                        "\nENDBLK\n  8\nFRAME\n  0\nENDSEC");
}

TEST(BlocksSection, AnonymousBlocksAreNumberedFromZeroInEveryCall) {
  const std::string longName = "*" + std::string(31, 'L');
  DrawingBuilder builder;
  for (const std::string name : {"*X", "DOOR", "*U", "*D", longName.c_str()}) builder.block(0, name, emptyBlock());
  EntityRun entityRun(builder.build());
  const std::string section = std::string(kSectionHead) + emptyDefinition("*X0") + emptyDefinition("DOOR") +
                              emptyDefinition("*U1") + emptyDefinition("*D2") + emptyDefinition(longName + "3") +
                              "\nENDSEC";
  EXPECT_EQ(writeBlocks(entityRun), section);
  EXPECT_EQ(entityRun.run.blockNames.name(2), "*U1");
  EXPECT_EQ(writeBlocks(entityRun), section + section);
}

TEST(BlocksSection, InsertInTheFirstBlockNamesTheLastBlock) {
  const Bytes insert = entityRecord(14, 1, 0, Bytes().u8(1).u8(0).f64(5).f64(6));
  EntityRun entityRun(DrawingBuilder()
                          .block(0, "FIRST", Bytes().raw(blockRecord()).raw(insert).raw(endblk()))
                          .block(0, "LAST", emptyBlock())
                          .build());
  EXPECT_EQ(writeBlocks(entityRun),
            std::string(kSectionHead) +
                "\nBLOCK\n  8\nWALLS\n  2\nFIRST\n 70\n     0\n 10\n0.000000\n 20\n0.000000\n  0"
                "\nINSERT\n  8\nWALLS\n  2\nLAST\n 10\n5.000000\n 20\n6.000000\n  0"
                "\nENDBLK\n  8\nWALLS\n  0" +
                emptyDefinition("LAST") + "\nENDSEC");
}

// The record of an unrecognised kind ends its block definition as ENDBLK would, so that the
// DXF stays one DXF; the console shows its report, and the next block follows.
TEST(BlocksSection, UnrecognisedKindInABlockEndsThatBlockOnly) {
  const Bytes bad = Bytes().raw(blockRecord()).raw(entityRecord(5, 1, 0, Bytes())).raw(endblk());
  EntityRun entityRun(DrawingBuilder().block(0, "BAD", bad).block(0, "GOOD", emptyBlock()).build());
  EXPECT_EQ(writeBlocks(entityRun), std::string(kSectionHead) +
                                        "\nBLOCK\n  8\nWALLS\n  2\nBAD\n 70\n     0\n 10\n0.000000\n 20\n0.000000\n  0"
                                        "\nENDBLK\n  8\nWALLS\n  0" +
                                        emptyDefinition("GOOD") + "\nENDSEC");
  // The first record lies behind the two 37-byte entries; the bad one behind the 24-byte BLOCK.
  EXPECT_EQ(entityRun.observer.console, "\n\n\nfatal error : in flag->name = 5 at 458 ");
  ASSERT_EQ(entityRun.observer.damages.size(), 1u);
  EXPECT_EQ(
      entityRun.observer.damages[0],
      (RecordingObserver::Damage{"an entity record of the unrecognised kind 5 ends its block definition", 0x450}));
}

// A block whose very first record is of an unrecognised kind: the "  0" that a record would have
// ended with comes before ENDBLK.
TEST(BlocksSection, UnrecognisedFirstRecordStillEndsTheBlock) {
  EntityRun entityRun(DrawingBuilder().block(0, "BAD", Bytes().raw(entityRecord(5, 1, 0, Bytes()))).build());
  EXPECT_EQ(
      writeBlocks(entityRun),
      std::string(kSectionHead) + "\nBLOCK\n  8\nWALLS\n  2\nBAD\n 70\n     0\n  0\nENDBLK\n  8\nWALLS\n  0\nENDSEC");
}

TEST(BlocksSection, RunGoesOnAfterABadBlock) {
  const Bytes bad = Bytes().raw(blockRecord()).raw(entityRecord(5, 1, 0, Bytes()));
  const MemoryTranslation result =
      translateInMemory(DrawingBuilder().block(0, "BAD", bad).build(), OutputLevel::release9);
  ASSERT_FALSE(result.stop) << result.stop->consoleText();
  EXPECT_NE(result.observer.console.find("\n\n\nfatal error : in flag->name = 5 at "), std::string::npos);
  const std::string dxf = withoutCarriageReturns(result.dxf);
  const std::string tail = "\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n  0\nEOF";
  ASSERT_GE(dxf.size(), tail.size());
  EXPECT_EQ(dxf.substr(dxf.size() - tail.size()), tail);
}

TEST(BlocksSection, EntriesBeyondTheRegistryAreWrittenUnregistered) {
  DrawingBuilder builder;
  for (int i = 0; i < 257; ++i) builder.block(0, "*U", emptyBlock());
  EntityRun entityRun(builder.build());
  const std::string dxf = writeBlocks(entityRun);
  const std::string tail = emptyDefinition("*U255") + emptyDefinition("*U256") + "\nENDSEC";
  ASSERT_GE(dxf.size(), tail.size());
  EXPECT_EQ(dxf.substr(dxf.size() - tail.size()), tail);
  EXPECT_EQ(entityRun.run.blockNames.name(255), "*U255");
}

TEST(BlocksSection, BlockWithoutEndblkEndsAtTheEntitySectionEnd) {
  // The entry's offset leads back into the entity section, which holds the BLOCK record alone.
  DrawingBuilder builder;
  builder.entities(blockRecord(1)).block(0, "OPEN", endblk());
  builder.build();
  const std::int32_t offset = 1006 - static_cast<std::int32_t>(builder.blockDefsStart());
  builder.patch(1030 + 33, Bytes().i16(offset));
  EntityRun entityRun(builder.build());
  EXPECT_EQ(writeBlocks(entityRun), std::string(kSectionHead) +
                                        "\nBLOCK\n  8\nWALLS\n  2\nOPEN\n 70\n     0\n 10\n1.000000\n 20\n0.000000\n  0"
                                        "\nENDBLK\n  8\nWALLS\n  0\nENDSEC");
  ASSERT_EQ(entityRun.observer.damages.size(), 1u);
  EXPECT_EQ(entityRun.observer.damages[0].offset, 1030);
  EXPECT_EQ(entityRun.observer.console,
            "\n\nT.DWG: the block definition at offset 1006 has no ENDBLK record; it ends at the entity section's end, "
            "offset 1030");
}

TEST(BlocksSection, DamagedBlocksStopWithAPartialDxf) {
  struct Case {
    const char* name;
    DrawingBuilder builder;
    std::string reason;
    std::string dxf;
  };
  // A stop inside a definition closes it, so that a DXF reader keeps the block and its entities:
  // after the BLOCK head alone it first supplies the "  0" that a record would have ended with.
  const std::string head = "\nBLOCK\n  8\nWALLS\n  2\nOPEN\n 70\n     0";
  const std::string closed = "\nENDBLK\n  8\nWALLS\n  0";
  const std::string openHead = head + "\n 10\n0.000000\n 20\n0.000000\n  0";
  std::vector<Case> cases;
  cases.push_back({"no ENDBLK before the end of the file", DrawingBuilder().block(0, "OPEN", blockRecord()),
                   "T.DWG: the block definition at offset 1043 has no ENDBLK record: its records run to offset 1067, "
                   "the end of the file",
                   openHead + closed});
  cases.push_back({"record cut by the end of the file",
                   DrawingBuilder().block(0, "OPEN", Bytes().raw(blockRecord()).raw(entityRecord(1, 1, 0, Bytes()))),
                   "T.DWG ends at offset 1075: 8 bytes needed at offset 1075, inside the entity record at offset 1067",
                   openHead + closed});
  cases.push_back({"BLOCK record cut by the end of the file",
                   DrawingBuilder().block(0, "OPEN", entityRecord(12, 1, 0, Bytes().f64(0))),
                   "T.DWG ends at offset 1059: 8 bytes needed at offset 1059, inside the entity record at offset 1043",
                   head + "\n  0" + closed});
  cases.push_back({"entry outside the file", DrawingBuilder().block(0, "OPEN", emptyBlock()).patch(46, Bytes().i16(2)),
                   "T.DWG: block table entry 1 at offset 1043 runs past the end of the file (1075 bytes)", ""});
  cases.push_back({"definition outside the file",
                   DrawingBuilder().block(0, "OPEN", emptyBlock()).patch(1006 + 33, Bytes().i16(30000)),
                   "T.DWG: the definition of block 0 (OPEN) begins at offset 31043, outside the file (1075 bytes)",
                   ""});
  for (Case& c : cases) {
    EntityRun entityRun(c.builder.build());
    try {
      writeBlocks(entityRun);
      ADD_FAILURE() << c.name << ": no stop";
    } catch (const TranslationStop& stop) {
      EXPECT_EQ(stop.consoleText(), "\n\n\nerror : " + c.reason + "\n\n\nPartial dxf written") << c.name;
      EXPECT_EQ(stop.exitCode(), 1);
    }
    EXPECT_EQ(entityRun.dxf(), kSectionHead + c.dxf + "\nENDSEC\n  0\nEOF") << c.name;
  }
}

}  // namespace
}  // namespace morvane::test
