// Damaged drawings: work that could grow without bound is bounded by what the file holds, the
// inputs that the fuzz target found translate to a clear stop, and the program leaves no file
// open and no memory behind after a stop or a finished run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/drawing_builder.h"
#include "support/scratch_directory.h"
#include "support/seed_drawings.h"
#include "support/shell_command.h"
#include "support/translate_in_memory.h"

namespace morvane::test {
namespace {

std::size_t countOf(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A block definition of 1632 bytes: BLOCK (24 bytes), 40 lines (40 bytes each), ENDBLK (8).
Bytes longDefinition() {
  Bytes records = entityRecord(12, 0, 0, Bytes().f64(0).f64(0));
  for (int i = 0; i < 40; ++i) records.raw(entityRecord(1, 0, 0, Bytes().f64(i).f64(0).f64(i).f64(1)));
  return records.raw(entityRecord(13, 0, 0, Bytes()));
}

MemoryTranslation translate(const std::string& drawing) {
  return translateInMemory(drawing, OutputLevel::release9, "T.DWG");
}

TEST(DamagedDrawing, BlockDefinitionsThatWalkTheSameRecordsStopOnceTheyHaveReadTheFile) {
  struct Case {
    const char* name;
    std::string drawing;
    int definitionsWritten;
    std::string reason;
    long long offset;
  };
  // 256 blocks whose table entries all give offset 0: the first 255 definitions are empty, so
  // every entry leads to the last one's 1632 bytes. Each definition reads its first record's
  // head (8 bytes) and its 1632 bytes; the file holds 1006 + 256 * 37 + 1632 = 12110 bytes.
  DrawingBuilder sameOffset;
  for (int i = 0; i < 255; ++i) sameOffset.block(0, "B" + std::to_string(i), Bytes());
  sameOffset.block(0, "B255", longDefinition());
  // One entry, then a count of 32767 and an entry size of 0: every entry is entry 0. The file
  // holds 1006 + 37 + 1632 = 2675 bytes.
  DrawingBuilder sameEntry;
  sameEntry.block(0, "LONG", longDefinition()).patch(44, Bytes().u16(0).i16(32767));
  const std::vector<Case> cases = {
      {"256 entries at one offset", sameOffset.build(), 8,
       "T.DWG: the block definitions have read 13120 bytes by the end of block 7 (B7) at offset 10478, more than the "
       "12110 bytes of the file: they walk the same records again",
       10478},
      {"32767 entries of size 0", sameEntry.build(), 2,
       "T.DWG: the block definitions have read 3280 bytes by the end of block 1 (LONG) at offset 1043, more than the "
       "2675 bytes of the file: they walk the same records again",
       1043},
  };
  for (const Case& c : cases) {
    const MemoryTranslation result = translate(c.drawing);
    ASSERT_TRUE(result.stop) << c.name;
    EXPECT_EQ(result.stop->consoleText(), "\n\n\nerror : " + c.reason + "\n\n\nPartial dxf written") << c.name;
    EXPECT_EQ(result.stop->offset(), c.offset) << c.name;
    const std::string dxf = withoutCarriageReturns(result.dxf);
    EXPECT_EQ(countOf(dxf, "\nENDBLK\n"), static_cast<std::size_t>(c.definitionsWritten)) << c.name;
    EXPECT_TRUE(endsWith(dxf, "\nENDBLK\n  8\nMISSING_0\n  0\nENDSEC\n  0\nEOF")) << c.name;
  }
}

TEST(DamagedDrawing, JumpIntoRecordsOutOfStepStopsBeforeReadingThemAgain) {
  // Two jumps lead into the extra entity section one byte apart, where two TEXT records would
  // lie out of step: A at its start (flags 7: colour, linetype, elevation; 2000 bytes of text)
  // and B one byte on (A's flags byte is B's kind, A's y and height bytes give B's 1799 bytes of
  // text). A ends at a jump back to the second jump, which leads into A's bytes: no jump is met
  // twice, but B would read 1799 of A's bytes again. The walk stops at that jump.
  std::string extra(2044, '\0');
  extra[0] = 7;
  extra[1] = 7;
  extra[33] = 7;
  extra[34] = 7;
  extra[42] = '\xd0';
  extra[43] = 7;
  extra.replace(1834, 8, jumpRecord(1022).str());
  extra += jumpRecord(1014).str();
  DrawingBuilder builder;
  builder.entities(Bytes().raw(jumpRecord(0x80000000u)).raw(jumpRecord(0x80000001u))).extraEntities(Bytes().raw(extra));
  const MemoryTranslation result = translate(builder.build());
  ASSERT_TRUE(result.stop);
  EXPECT_EQ(result.stop->consoleText(),
            "\n\n\nerror : T.DWG: the jump record at offset 1014 leads to offset 1023, among the records the walk "
            "has already translated: the jumps form a loop\n\n\nPartial dxf written");
  EXPECT_EQ(result.stop->offset(), 1014);
  const std::string dxf = withoutCarriageReturns(result.dxf);
  EXPECT_EQ(countOf(dxf, "\nTEXT\n"), 1u);
  EXPECT_TRUE(endsWith(dxf, "\n  0\nENDSEC\n  0\nEOF"));
}

TEST(DamagedDrawing, SoundBlockDefinitionsSideBySideAreAllWritten) {
  // 300 definitions of 32 bytes each read 300 * 40 bytes of a file of 21706.
  DrawingBuilder builder;
  const Bytes empty = Bytes().raw(entityRecord(12, 0, 0, Bytes().f64(0).f64(0))).raw(entityRecord(13, 0, 0, Bytes()));
  for (int i = 0; i < 300; ++i) builder.block(0, "B" + std::to_string(i), empty);
  const MemoryTranslation result = translate(builder.build());
  EXPECT_FALSE(result.stop) << result.stop->reason();
  EXPECT_EQ(countOf(result.dxf, "\r\nENDBLK\r\n"), 300u);
}

TEST(DamagedDrawing, TableWhoseEntriesLieBeyondTheFileStopsAtTheFirstShortRead) {
  // A count of 32767 layers, one of them in the file: entry 1 begins where the file ends.
  DrawingBuilder builder;
  builder.layers(37, {Bytes().u8(0).field("WALLS", 32).i16(1).u16(0)}, 32767);
  const MemoryTranslation result = translate(builder.build());
  ASSERT_TRUE(result.stop);
  EXPECT_EQ(result.stop->reason(), "T.DWG ends at offset 1043: 1 byte needed at offset 1043");
  EXPECT_EQ(result.stop->offset(), 1043);
  EXPECT_TRUE(endsWith(withoutCarriageReturns(result.dxf),
                       "\n  0\nTABLE\n  2\nLAYER\n 70\n 32767\n  0\nLAYER\n  2\nWALLS\n 70\n     0\n 62\n     1\n  6\n"
                       "MISSING_0\n  0\nENDTAB"));
}

TEST(DamagedDrawing, OverlappingTableEntriesStopOnceTheyHaveReadTheFile) {
  // 32767 linetypes of entry size 0: every entry is the one entry in the file, which reads
  // 1 + 32 + 48 + 1 + 1 + 8 + 127 * 8 = 1107 bytes; the file holds 1006 + 1107 = 2113.
  Bytes entry;
  entry.u8(0).field("DASHED", 32).field("", 48).u8('A').u8(127).f64(1);
  for (int dash = 0; dash < 127; ++dash) entry.f64(0.5);
  DrawingBuilder builder;
  builder.linetypes(0, {entry}, 32767);
  const MemoryTranslation result = translate(builder.build());
  ASSERT_TRUE(result.stop);
  const std::string reason =
      "T.DWG: the LTYPE table's entries have read 2214 bytes by the end of entry 1 at offset 1006, more than the "
      "2113 bytes of the file: entries of 0 bytes overlap";
  EXPECT_EQ(result.stop->consoleText(), "\n\n\nerror : " + reason + "\n\n\nPartial dxf written");
  EXPECT_EQ(result.stop->offset(), 1006);
  const std::string dxf = withoutCarriageReturns(result.dxf);
  EXPECT_EQ(countOf(dxf, "\nLTYPE\n  2\nDASHED\n"), 2u);
  EXPECT_TRUE(endsWith(dxf, "\n 49\n0.500000\n  0\nENDSEC\n  0\nEOF"));
}

TEST(DamagedDrawing, OffsetsWithTheTopBitSetLieBeyondTheFile) {
  // The drawing's 32-bit offsets are unsigned: 0x800003ee is 2147484654, not a negative offset.
  struct Case {
    const char* name;
    DrawingBuilder builder;
    std::string reason;
    long long offset;
  };
  const Bytes emptyBlock =
      Bytes().raw(entityRecord(12, 0, 0, Bytes().f64(0).f64(0))).raw(entityRecord(13, 0, 0, Bytes()));
  std::vector<Case> cases;
  cases.push_back({"entity section start", DrawingBuilder().patch(20, Bytes().u32(0x800003eeu)),
                   "T.DWG: the entity section begins at offset 2147484654, past its end at offset 1006", 2147484654});
  cases.push_back({"layer table start",
                   DrawingBuilder().layers(37, {Bytes().u8(0).field("WALLS", 32)}).patch(60, Bytes().u32(0x80000000u)),
                   "T.DWG ends at offset 1043: 1 byte needed at offset 2147483648", 2147483648});
  cases.push_back({"block definitions start",
                   DrawingBuilder().block(0, "OPEN", emptyBlock).patch(28, Bytes().u32(0x80000000u)),
                   "T.DWG: the definition of block 0 (OPEN) begins at offset 2147483648, outside the file (1075 bytes)",
                   2147483648});
  for (Case& c : cases) {
    const MemoryTranslation result = translate(c.builder.build());
    ASSERT_TRUE(result.stop) << c.name;
    EXPECT_EQ(result.stop->reason(), c.reason) << c.name;
    EXPECT_EQ(result.stop->offset(), c.offset) << c.name;
  }
}

// Inputs that the fuzz target found, each cut down to the records that show the fault.
TEST(DamagedDrawing, FuzzFindingsStopNamingTheDrawingAndTheOffset) {
  struct Case {
    const char* name;
    std::string drawing;
    std::string reason;
    long long offset;
  };
  const Bytes blockHead = entityRecord(12, 0, 0, Bytes().f64(0).f64(0));
  const std::vector<Case> cases = {
      // A deleted record whose length leads far past the end of the file, inside a block
      // definition: the stop names that record, not the end of the file.
      {"deleted record in a block running past the file",
       DrawingBuilder()
           .block(0, "OPEN", Bytes().raw(blockHead).raw(entityRecord(0x81, 0, 0, Bytes(), {}, 64000)))
           .build(),
       "T.DWG: the block definition at offset 1043 has no ENDBLK record: the entity record at offset 1067 runs to "
       "offset 65067, past the end of the file (1075 bytes)",
       1067},
  };
  for (const Case& c : cases) {
    const MemoryTranslation result = translate(c.drawing);
    ASSERT_TRUE(result.stop) << c.name;
    EXPECT_EQ(result.stop->reason(), c.reason) << c.name;
    EXPECT_EQ(result.stop->offset(), c.offset) << c.name;
    EXPECT_TRUE(endsWith(result.dxf, "\r\nENDSEC\r\n  0\r\nEOF")) << c.name;
  }
}

#if defined(__SANITIZE_ADDRESS__)
#define MORVANE_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MORVANE_UNDER_ASAN 1
#endif
#endif

// The descriptors that valgrind's log lists as open at exit without their having been
// inherited: files the program opened and did not close.
std::vector<std::string> descriptorsLeftOpen(const std::string& log) {
  std::vector<std::string> open;
  for (std::size_t at = log.find("Open file descriptor"); at != std::string::npos;
       at = log.find("Open file descriptor", at + 1)) {
    const std::size_t lineEnd = log.find('\n', at);
    const std::size_t nextEnd = log.find('\n', lineEnd + 1);
    if (log.substr(lineEnd, nextEnd - lineEnd).find("<inherited from parent>") == std::string::npos)
      open.push_back(log.substr(at, lineEnd - at));
  }
  return open;
}

TEST(DamagedDrawingProgram, LeavesNoFileOpenAndNoMemoryAfterARunOrAStop) {
#ifdef MORVANE_UNDER_ASAN
  GTEST_SKIP() << "this build runs under AddressSanitizer and LeakSanitizer, which valgrind cannot run";
#else
  if (runCommand("valgrind --version >/dev/null 2>&1").exitCode != 0) GTEST_SKIP() << "valgrind is not installed";
  ScratchDirectory work;
  writeFile(work.file("rich.dwg"), richDrawing());
  // A record of the unrecognised kind 5 first in the ENTITIES section; a file cut inside its tables.
  std::string unknown = richDrawing();
  unknown[1006] = 5;
  writeFile(work.file("unknown.dwg"), unknown);
  writeFile(work.file("cut.dwg"), richDrawing().substr(0, 2000));
  struct Case {
    std::string command;  // run in the folder, its standard input the file "input"
    const char* input;
    int exitCode;
    const char* dxf;
    const char* dxfEnd;
  };
  const std::string morvane = shellQuoted(MORVANE_VALGRIND_BINARY);
  std::vector<Case> cases = {
      {morvane, "1\nrich\n2\n\n1\nrich\n1\n\n0\n", 0, "rich.dxf", "\r\nENDSEC\r\n  0\r\nEOF"},
      {morvane, "1\nunknown\n2\n", 1, "unknown.dxf", "\r\nENDSEC\r\n  0\r\nEOF"},
      {morvane, "1\ncut\n2\n", 1, "cut.dxf", "\r\n  0\r\nENDTAB"},
  };
  // The converter over all three, two at a time, keeping the partial DXF files.
  cases.push_back({shellQuoted(MORVANE_VALGRIND_CONVERT_BINARY) + " -j 2 --keep-partial rich.dwg unknown.dwg cut.dwg",
                   "", 1, "unknown.dxf", "\r\nENDSEC\r\n  0\r\nEOF"});
  for (const Case& c : cases) {
    writeFile(work.file("input"), c.input);
    const CommandResult result =
        runCommand("cd " + shellQuoted(work.path()) +
                   " && timeout 120 valgrind --track-fds=yes --leak-check=full --errors-for-leak-kinds=definite "
                   "--error-exitcode=99 --log-file=valgrind.log " +
                   c.command + " <input >/dev/null 2>&1");
    const std::string log = readFile(work.file("valgrind.log"));
    EXPECT_EQ(result.exitCode, c.exitCode) << c.command << " " << c.input << log;
    EXPECT_EQ(descriptorsLeftOpen(log), std::vector<std::string>()) << log;
    EXPECT_NE(log.find("ERROR SUMMARY: 0 errors"), std::string::npos) << log;
    EXPECT_TRUE(endsWith(readFile(work.file(c.dxf)), c.dxfEnd)) << c.dxf;
  }
#endif
}

}  // namespace
}  // namespace morvane::test
