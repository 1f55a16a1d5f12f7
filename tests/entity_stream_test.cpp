// The walk over the entity records: deleted records, record numbers, the unrecognised-kind
// stop in both modes, jumps into the extra entity section and back, and damaged streams.
#include "entities/entity_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/corpus.h"
#include "support/dxf_entities.h"
#include "support/entity_run.h"

namespace morvane::test {
namespace {

// The entity section of every built drawing starts behind the prologue and the header variables.
constexpr std::uint32_t kStart = 1006;

Bytes line(double x) { return entityRecord(1, 1, 0, Bytes().f64(x).f64(0).f64(x).f64(1)); }

std::string lineDxf(const char* x) {
  return std::string("\nLINE\n  8\nWALLS\n 10\n") + x + "\n 20\n0.000000\n 11\n" + x + "\n 21\n1.000000\n  0";
}

Bytes deleted(unsigned kind, const Bytes& payload) { return entityRecord(kind | 0x80, 1, 0, payload); }

// Translates the ENTITIES section and returns the stop it ends with.
TranslationStop stopOf(EntityRun& entityRun) {
  try {
    entityRun.translateSection();
  } catch (const TranslationStop& stop) {
    return stop;
  }
  ADD_FAILURE() << "the walk did not stop; it wrote " << entityRun.dxf();
  return TranslationStop(TranslationStop::Kind::damagedDrawing, "", "");
}

std::string partial(const std::string& reason) { return "\n\n\nerror : " + reason + "\n\n\nPartial dxf written"; }

TEST(EntityStream, EmptySectionWritesOnlyTheSectionEnd) {
  EntityRun entityRun(DrawingBuilder().build());
  entityRun.run.deletedCount = 7;
  entityRun.translateSection();
  EXPECT_EQ(entityRun.dxf(), "\nENDSEC");
  EXPECT_EQ(entityRun.observer.recordNumbers, 0);
  EXPECT_EQ(entityRun.run.deletedCount, 0);
}

TEST(EntityStream, DeletedRecordsAreCountedAndNumberedButNotWritten) {
  const Bytes records = Bytes()
                            .raw(deleted(1, Bytes().f64(1).f64(2).f64(3).f64(4)))
                            .raw(deleted(7, Bytes().f64(1).f64(2).f64(3).counted("GONE")))
                            .raw(deleted(3, Bytes().f64(1).f64(2).f64(3)));
  EntityRun entityRun(DrawingBuilder().entities(records).build());
  entityRun.translateSection();
  EXPECT_EQ(entityRun.dxf(), "\nENDSEC");
  EXPECT_EQ(entityRun.run.deletedCount, 3);
  const std::vector<std::pair<int, std::int64_t>> numbers = {{1, kStart}, {2, kStart + 40}, {3, kStart + 40 + 38}};
  EXPECT_EQ(entityRun.observer.records, numbers);
}

TEST(EntityStream, DeletedRecordsBetweenAndLastAreSkipped) {
  const Bytes records =
      Bytes().raw(line(1)).raw(deleted(2, Bytes().f64(9).f64(9))).raw(line(2)).raw(deleted(8, Bytes().f64(9)));
  EntityRun entityRun(DrawingBuilder().entities(records).build());
  registerTestNames(entityRun.run);
  entityRun.translateSection();
  EXPECT_EQ(entityRun.dxf(), lineDxf("1.000000") + lineDxf("2.000000") + "\nENDSEC");
  EXPECT_EQ(entityRun.run.deletedCount, 2);
  EXPECT_EQ(entityRun.observer.lastRecordNumber, 4);
}

TEST(EntityStream, BlockDefinitionsTellNoRecordNumbers) {
  EntityRun entityRun(DrawingBuilder().entities(Bytes().raw(line(1)).raw(deleted(2, Bytes()))).build());
  registerTestNames(entityRun.run);
  translateEntities(entityRun.run, kStart, EntityStreamMode::blockDefinition);
  EXPECT_EQ(entityRun.observer.recordNumbers, 0);
  EXPECT_EQ(entityRun.run.deletedCount, 1);
}

TEST(EntityStream, UnrecognisedKindStopsTheEntitySection) {
  struct Case {
    unsigned kind;
    Common common;
    const char* report;
    const char* position;
  };
  Common colour;
  colour.colour = 1;
  const std::vector<Case> cases = {
      {0, {}, "\n\n\nfatal error : in flag->name = 0 at 41e ", "41e"},
      {5, {}, "\n\n\nfatal error : in flag->name = 5 at 41e ", "41e"},
      {6, {}, "\n\n\nfatal error : in flag->name = 6 at 41e ", "41e"},
      {10, colour, "\n\n\nfatal error : in flag->name = a at 41f ", "41f"},
      {24, {}, "\n\n\nfatal error : in flag->name = 18 at 41e ", "41e"},
      {127, {}, "\n\n\nfatal error : in flag->name = 7f at 41e ", "41e"},
  };
  for (const Case& c : cases) {
    const Bytes records = Bytes().raw(line(1)).raw(entityRecord(c.kind, 1, 0, Bytes().f64(5), c.common)).raw(line(2));
    EntityRun entityRun(DrawingBuilder().entities(records).build());
    registerTestNames(entityRun.run);
    const TranslationStop stop = stopOf(entityRun);
    EXPECT_EQ(stop.consoleText(), c.report + std::string(" : ") + c.position + "\n\n\nPartial dxf written") << c.kind;
    EXPECT_EQ(stop.exitCode(), 1);
    EXPECT_EQ(entityRun.dxf(), lineDxf("1.000000") + "\nENDSEC\n  0\nEOF") << c.kind;
  }
}

TEST(EntityStream, UnrecognisedKindEndsABlockDefinitionAndTheRunGoesOn) {
  const Bytes records = Bytes().raw(line(1)).raw(entityRecord(10, 1, 0, Bytes())).raw(line(2));
  EntityRun entityRun(DrawingBuilder().entities(records).build());
  registerTestNames(entityRun.run);
  translateEntities(entityRun.run, kStart, EntityStreamMode::blockDefinition);
  EXPECT_EQ(entityRun.observer.console, "\n\n\nfatal error : in flag->name = a at 41e ");
  EXPECT_EQ(entityRun.dxf(), lineDxf("1.000000") + "\nENDBLK") << "the record ends the block as ENDBLK would";
}

TEST(EntityStream, UnrecognisedKindEndsTheRunWithAPartialDxf) {
  const MemoryTranslation result =
      translateInMemory(DrawingBuilder().entities(entityRecord(5, 7, 0, Bytes())).build(), OutputLevel::release9);
  ASSERT_TRUE(result.stop);
  EXPECT_EQ(result.stop->consoleText(), "\n\n\nfatal error : in flag->name = 5 at 3f6  : 3f6\n\n\nPartial dxf written");
  EXPECT_EQ(result.stop->exitCode(), 1);
  const std::string dxf = withoutCarriageReturns(result.dxf);
  const std::string tail = "\n  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n  0\nEOF";
  ASSERT_GE(dxf.size(), tail.size());
  EXPECT_EQ(dxf.substr(dxf.size() - tail.size()), tail);
}

TEST(EntityStream, JumpLeadsIntoTheExtraSectionAndBack) {
  // A, jump to the extra section, C; the extra section holds B and the jump back to C.
  const Bytes records = Bytes().raw(line(1)).raw(jumpRecord(0x80000000u)).raw(line(3));
  const Bytes extra = Bytes().raw(line(2)).raw(jumpRecord(kStart + 48));
  EntityRun entityRun(DrawingBuilder().entities(records).extraEntities(extra).build());
  registerTestNames(entityRun.run);
  entityRun.translateSection();
  EXPECT_EQ(entityRun.dxf(), lineDxf("1.000000") + lineDxf("2.000000") + lineDxf("3.000000") + "\nENDSEC");
  const std::int64_t extraStart = kStart + 88;
  const std::vector<std::pair<int, std::int64_t>> numbers = {
      {1, kStart}, {2, kStart + 40}, {3, extraStart}, {4, extraStart + 40}, {5, kStart + 48}};
  EXPECT_EQ(entityRun.observer.records, numbers);
}

TEST(EntityStream, JumpBackToTheSectionEndEndsTheWalk) {
  const Bytes extra = Bytes().raw(line(2)).raw(jumpRecord(kStart + 48));
  EntityRun entityRun(
      DrawingBuilder().entities(Bytes().raw(line(1)).raw(jumpRecord(0x80000000u))).extraEntities(extra).build());
  registerTestNames(entityRun.run);
  entityRun.translateSection();
  EXPECT_EQ(entityRun.dxf(), lineDxf("1.000000") + lineDxf("2.000000") + "\nENDSEC");
}

TEST(EntityStream, OtherJumpAddressesArePassedOver) {
  Bytes longJump;
  longJump.u8(18).u8(0).u16(12).u32(0x12345678).u32(0xffffffff);
  const Bytes records = Bytes().raw(jumpRecord(0x40000010u)).raw(longJump).raw(line(1));
  EntityRun entityRun(DrawingBuilder().entities(records).build());
  registerTestNames(entityRun.run);
  entityRun.translateSection();
  EXPECT_EQ(entityRun.dxf(), lineDxf("1.000000") + "\nENDSEC");
  EXPECT_EQ(entityRun.observer.lastRecordNumber, 3);
}

TEST(EntityStream, DamagedStreamsStopWithAPartialDxf) {
  struct Case {
    const char* name;
    Bytes entities;
    Bytes extra;
    std::string reason;
    std::string dxf = "\nENDSEC\n  0\nEOF";
    unsigned extraSize = 0;  // when set, the prologue's size of the extra section
  };
  const std::vector<Case> cases = {
      {"jumps in a loop", jumpRecord(0x80000000u), jumpRecord(kStart),
       "T.DWG: the jump record at offset 1014 leads to offset 1006, among the records the walk has already "
       "translated: the jumps form a loop"},
      {"two jumps to the same place",
       Bytes().raw(line(1)).raw(jumpRecord(0x80000000u)).raw(line(3)).raw(jumpRecord(0x80000000u)),
       Bytes().raw(line(2)).raw(jumpRecord(kStart + 48)),
       "T.DWG: the jump record at offset 1094 leads to offset 1102, among the records the walk has already "
       "translated: the jumps form a loop",
       lineDxf("1.000000") + lineDxf("2.000000") + lineDxf("3.000000") + "\nENDSEC\n  0\nEOF"},
      {"records that run into translated ones",
       Bytes().raw(jumpRecord(kStart + 48)).raw(line(1)).raw(line(2)).raw(jumpRecord(kStart + 8)),
       {},
       "T.DWG: the entity records from offset 1014 run into offset 1054, which the walk has already translated: "
       "the jumps form a loop",
       lineDxf("2.000000") + lineDxf("1.000000") + "\nENDSEC\n  0\nEOF"},
      {"jump outside the file",
       jumpRecord(0x00ffffffu),
       {},
       "T.DWG: the jump record at offset 1006 leads to offset 16777215, outside the file of 1014 bytes"},
      {"jump outside the record sections",
       jumpRecord(16),
       {},
       "T.DWG: the jump record at offset 1006 leads to offset 16, outside the entity and extra entity sections"},
      {"jump behind the extra section", jumpRecord(0x80000028u), Bytes().raw(line(2)).raw(line(3)),
       "T.DWG: the jump record at offset 1006 leads to offset 1054, outside the entity and extra entity sections",
       "\nENDSEC\n  0\nEOF", 40},
      {"extra section without a jump back", jumpRecord(0x80000000u), line(2),
       "T.DWG: the entity record at offset 1014 runs to offset 1054, to or past the end of the extra entity section "
       "at offset 1054, without a jump back",
       lineDxf("2.000000") + "\nENDSEC\n  0\nEOF"},
      {"deleted record shorter than its head",
       entityRecord(0x81, 1, 0, Bytes(), {}, 4),
       {},
       "T.DWG: the deleted entity record at offset 1006 gives a record length of 4, shorter than its 8-byte head"},
      {"passed-over jump shorter than its head",
       Bytes().u8(18).u8(0).u16(0).u32(0x40000000u),
       {},
       "T.DWG: the entity record of kind 18 at offset 1006 gives a record length of 0, shorter than its 8-byte head"},
      {"record cut by the end of the file",
       entityRecord(1, 1, 0, Bytes().f64(1).f64(2)),
       {},
       "T.DWG ends at offset 1030: 8 bytes needed at offset 1030, inside the entity record at offset 1006"},
      {"entity cut after its head was written",
       Bytes().raw(line(1)).raw(entityRecord(7, 1, 0, Bytes().f64(1).f64(2))),
       {},
       "T.DWG ends at offset 1070: 8 bytes needed at offset 1070, inside the entity record at offset 1046",
       lineDxf("1.000000") + "\nENDSEC\n  0\nEOF"},
  };
  for (const Case& c : cases) {
    DrawingBuilder builder;
    builder.entities(c.entities).extraEntities(c.extra);
    if (c.extraSize) builder.patch(40, Bytes().u32(0x80000000u | c.extraSize));
    EntityRun entityRun(builder.build());
    registerTestNames(entityRun.run);
    const TranslationStop stop = stopOf(entityRun);
    EXPECT_EQ(stop.consoleText(), partial(c.reason)) << c.name;
    EXPECT_EQ(stop.exitCode(), 1) << c.name;
    EXPECT_EQ(entityRun.dxf(), c.dxf) << c.name;
  }
}

// Salvage of records that the file's end took away behind a jump: LINE 1, a jump to the extra
// entity section, the records behind it there (a POLYLINE's changed head, or an INSERT's whose
// attributes follow, and the jump back), their VERTEX or ATTRIB records and SEQEND, LINE 3. Where
// the jump leads past the file's end, or the file's end cuts the head, the walk goes on after the
// jump, passes over the records whose head was lost and keeps the stop; where it cuts the jump
// back alone, the walk goes on after the jump too, the head written. One thread or three, the same.
TEST(EntityStream, SalvagePassesOverRecordsThatTheFileEndTookAwayBehindAJump) {
  const Bytes vertex = entityRecord(20, 1, 0, Bytes().f64(5).f64(7));
  const Bytes seqend = entityRecord(17, 1, 0, Bytes().u32(0));
  const Bytes polylineHead = entityRecord(19, 1, 0, Bytes());
  const Bytes attrib = entityRecord(16, 1, 0, Bytes().f64(5).f64(5).f64(0.2).counted("YES").counted("TAG").u8(0));
  const Bytes insertHead = entityRecord(14, 1, 0, Bytes().u8(4).u8(0).f64(2).f64(3), Common{.extraFlags = 0x80});
  const Bytes polyline = Bytes().raw(vertex).raw(vertex).raw(seqend);
  const std::string polylineDxf =
      "\nPOLYLINE\n  8\nWALLS\n 66\n     1\n  0"
      "\nVERTEX\n  8\nWALLS\n 10\n5.000000\n 20\n7.000000\n  0"
      "\nVERTEX\n  8\nWALLS\n 10\n5.000000\n 20\n7.000000\n  0"
      "\nSEQEND\n  8\nWALLS\n   0";
  const std::map<std::string, std::int64_t, std::less<>> vertices = {{"SEQEND", 1}, {"VERTEX", 2}};
  struct Case {
    const char* name;
    Bytes head;       // in the extra section, before its jump back
    Bytes followers;  // behind the jump
    std::size_t cut;  // the drawing's bytes kept; 0: all, the extra section's start set past them
    std::string reason;
    std::string lost;
    std::map<std::string, std::int64_t, std::less<>> passedOver;
    std::string between;  // the DXF between LINE 1 and LINE 3
  };
  const std::vector<Case> cases = {
      {"jump past the file's end", polylineHead, polyline, 0,
       "T.DWG: the jump record at offset 1046 leads to offset 1048576, outside the file of 1170 bytes",
       "the entity records at offset 1048576, past the file's end, to which the jump record at offset 1046 leads",
       vertices, ""},
      {"attributes behind a jump past the file's end",
       insertHead,
       Bytes().raw(attrib).raw(seqend),
       0,
       "T.DWG: the jump record at offset 1046 leads to offset 1048576, outside the file of 1183 bytes",
       "the entity records at offset 1048576, past the file's end, to which the jump record at offset 1046 leads",
       {{"ATTRIB", 1}, {"SEQEND", 1}},
       ""},
      {"head cut by the file's end", polylineHead, polyline, 1158,
       "T.DWG ends at offset 1158: 2 bytes needed at offset 1158, inside the entity record at offset 1154",
       "the entity record at offset 1154, cut short by the file's end", vertices, ""},
      {"jump back cut by the file's end",
       polylineHead,
       polyline,
       1166,
       "T.DWG ends at offset 1166: 2 bytes needed at offset 1166, inside the entity record at offset 1162",
       "the entity record at offset 1162, cut short by the file's end",
       {},
       polylineDxf},
  };
  for (const Case& c : cases) {
    const Bytes records = Bytes().raw(line(1)).raw(jumpRecord(0x80000000u)).raw(c.followers).raw(line(3));
    DrawingBuilder builder;
    builder.entities(records).extraEntities(Bytes().raw(c.head).raw(jumpRecord(kStart + 48)));
    if (c.cut == 0) builder.patch(36, Bytes().u32(0x100000));
    std::string drawing = builder.build();
    if (c.cut != 0) drawing.resize(c.cut);
    for (const int threads : {1, 3}) {
      SCOPED_TRACE(std::string(c.name) + " on " + std::to_string(threads) + " threads");
      EntityRun entityRun(drawing);
      registerTestNames(entityRun.run);
      entityRun.run.salvage = true;
      entityRun.run.formatThreads = threads;
      entityRun.run.segmentRecords = 1;
      entityRun.translateSection();
      EXPECT_EQ(entityRun.dxf(), lineDxf("1.000000") + c.between + lineDxf("3.000000") + "\nENDSEC");
      ASSERT_TRUE(entityRun.run.salvagedStop);
      EXPECT_EQ(entityRun.run.salvagedStop->consoleText(), partial(c.reason));
      EXPECT_EQ(entityRun.run.entitiesLost, c.lost);
      EXPECT_EQ(entityRun.run.followersPassedOver, c.passedOver);
    }
  }
}

TEST(EntityStream, RecordRunningPastTheSectionEndStops) {
  DrawingBuilder builder;
  builder.entities(Bytes().raw(line(1)).raw(line(2))).patch(24, Bytes().i32(kStart + 20));
  EntityRun entityRun(builder.build());
  registerTestNames(entityRun.run);
  const TranslationStop stop = stopOf(entityRun);
  EXPECT_EQ(stop.consoleText(), partial("T.DWG: the entity record at offset 1006 runs to offset 1046, past the end of "
                                        "the entity section at offset 1026"));
  EXPECT_EQ(entityRun.dxf(), lineDxf("1.000000") + "\nENDSEC\n  0\nEOF");
}

// Where the translation differs from the CAD program's own export by design, following the
// drawing: the kind and group, and whether the two values are that difference.
struct KnownDifference {
  const char* kind;
  int code;
  bool (*matches)(const std::string& ours, const std::string& exported);
};

bool anonymousDimensionBlock(const std::string& name) {
  return name.size() > 2 && name.starts_with("*D") && name.find_first_not_of("0123456789", 2) == std::string::npos;
}

const KnownDifference kKnownDifferences[] = {
    // The export names the shape from the shape file; the drawing holds only its number.
    {"SHAPE", 2, [](const std::string& ours, const std::string&) { return ours == "dip14"; }},
    // Anonymous blocks are numbered in the drawing's own order (*D0); the export numbers them otherwise.
    {"DIMENSION", 2,
     [](const std::string& ours, const std::string& exported) {
       return anonymousDimensionBlock(ours) && anonymousDimensionBlock(exported);
     }},
    // The drawing stores a one-blank dimension text, which the export writes empty.
    {"DIMENSION", 1,
     [](const std::string& ours, const std::string& exported) { return ours == " " && exported.empty(); }},
};

// Compares the groups that both entities hold, the k-th occurrence of a code with the k-th:
// real values to 1e-6, all others as text.
void compareGroups(const DxfEntity& ours, const DxfEntity& theirs, const std::string& where) {
  std::map<int, std::vector<std::string>> theirGroups;
  for (const auto& [code, value] : theirs.groups) theirGroups[code].push_back(value);
  std::map<int, std::size_t> seen;
  for (const auto& [code, value] : ours.groups) {
    const std::vector<std::string>& values = theirGroups[code];
    const std::size_t k = seen[code]++;
    if (k >= values.size()) continue;
    const bool real = code >= 10 && code <= 59;
    const bool same =
        real ? std::fabs(std::strtod(value.c_str(), nullptr) - std::strtod(values[k].c_str(), nullptr)) <= 1e-6
             : value == values[k];
    const bool known = std::any_of(
        std::begin(kKnownDifferences), std::end(kKnownDifferences),
        [&](const KnownDifference& d) { return ours.type == d.kind && code == d.code && d.matches(value, values[k]); });
    if (!same && !known)
      ADD_FAILURE() << where << " group " << code << ": ours " << value << ", exported " << values[k];
  }
}

// The reference drawings beside the DXF that the CAD program exported from each: a sound
// drawing translates to its end, entity for entity, every group as exported but for the known
// differences.
TEST(EntityStreamCorpus, EntitiesMatchTheExportedDxf) {
  const std::filesystem::path reference = corpusFolder("reference");
  MORVANE_REQUIRE(folderMissing(reference));
  const std::vector<std::filesystem::path> drawings = drawingsBelow(reference);
  EXPECT_EQ(drawings.size(), 3u);
  for (const std::filesystem::path& drawing : drawings) {
    std::filesystem::path exported = drawing;
    exported.replace_extension(".dxf");
    ASSERT_TRUE(std::filesystem::exists(exported)) << "no exported DXF beside " << drawing;
    const std::string bytes = readFile(drawing.string());
    const OutputLevel level = bytes.starts_with("AC1003") ? OutputLevel::release26 : OutputLevel::release9;
    const MemoryTranslation result = translateInMemory(bytes, level, drawing.filename().string());
    const std::vector<DxfEntity> ours = sectionEntities(result.dxf, "ENTITIES");
    const std::vector<DxfEntity> theirs = sectionEntities(readFile(exported.string()), "ENTITIES");
    EXPECT_FALSE(result.stop.has_value()) << drawing << ": " << (result.stop ? result.stop->reason() : "");
    EXPECT_EQ(ours.size(), theirs.size()) << drawing;
    for (std::size_t i = 0; i < ours.size() && i < theirs.size(); ++i) {
      const std::string where = drawing.filename().string() + " entity " + std::to_string(i) + " " + ours[i].type;
      if (ours[i].type != theirs[i].type) {
        ADD_FAILURE() << where << ": exported " << theirs[i].type;
        break;
      }
      compareGroups(ours[i], theirs[i], where);
    }
  }
}

}  // namespace
}  // namespace morvane::test
