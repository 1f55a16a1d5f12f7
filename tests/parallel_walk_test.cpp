// The ENTITIES section walked on several threads writes what the walk on one thread writes:
// the same DXF bytes, stop, counts (of checksums too) and console texts, for sound drawings, for drawings whose
// record lengths do not tell where their records end, and for damaged drawings.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/drawing_builder.h"
#include "support/mixed_drawing.h"
#include "support/seed_drawings.h"
#include "support/translate_in_memory.h"

namespace morvane::test {
namespace {

constexpr std::uint32_t kStart = 1006;

// The levels that `drawing` offers: a Release 10 drawing its own and Release 12, a Release 11 or 12
// drawing Release 12 alone, the others 2.6x and Release 9.
std::vector<OutputLevel> levelsOf(const std::string& drawing) {
  if (drawing.starts_with("AC1006")) return {OutputLevel::release10, OutputLevel::release12};
  if (drawing.starts_with("AC1009")) return {OutputLevel::release12};
  return {OutputLevel::release26, OutputLevel::release9};
}

// Whether `drawing` translates on the threads of `threading` as on one thread, at each level that
// it offers; a difference is reported with `what`. Stretches of one or two records put a
// stretch's end between every two records of a small drawing.
bool translatesAsOnOneThread(const std::string& drawing, Threading threading, const std::string& what) {
  for (const OutputLevel level : levelsOf(drawing)) {
    const MemoryTranslation one = translateInMemory(drawing, level, "PARALLEL.DWG");
    const MemoryTranslation many = translateInMemory(drawing, level, "PARALLEL.DWG", threading);
    const std::string where = what + " on " + std::to_string(threading.formatThreads) + " threads, stretches of " +
                              std::to_string(threading.segmentRecords) + ", level " +
                              std::to_string(static_cast<int>(level));
    if (many.dxf != one.dxf) {
      std::size_t at = 0;
      while (at < many.dxf.size() && at < one.dxf.size() && many.dxf[at] == one.dxf[at]) ++at;
      ADD_FAILURE() << where << ": the DXF differs from byte " << at << " (" << many.dxf.size() << " against "
                    << one.dxf.size() << " bytes)";
      return false;
    }
    const auto stopText = [](const MemoryTranslation& result) {
      return result.stop ? result.stop->consoleText() + "|" + result.stop->reason() + "|" +
                               std::to_string(result.stop->offset())
                         : std::string("no stop");
    };
    EXPECT_EQ(stopText(many), stopText(one)) << where;
    EXPECT_EQ(many.deletedCount, one.deletedCount) << where;
    EXPECT_EQ(many.entityRecords, one.entityRecords) << where;
    EXPECT_EQ(many.extraRecords, one.extraRecords) << where;
    EXPECT_EQ(many.checksumsChecked, one.checksumsChecked) << where;
    EXPECT_EQ(many.checksumsFailed, one.checksumsFailed) << where;
    EXPECT_EQ(many.observer.numberedConsole, one.observer.numberedConsole) << where;
    EXPECT_EQ(many.observer.lastRecordNumber, one.observer.lastRecordNumber) << where;
    if (::testing::Test::HasFailure()) return false;
  }
  return true;
}

Bytes line(double x, unsigned length = 0) {
  return entityRecord(1, 1, 0, Bytes().f64(x).f64(0).f64(x).f64(1), {}, length);
}
Bytes threeDLine(double x) { return entityRecord(21, 1, 0, Bytes().f64(x).f64(0).f64(x).f64(1)); }

TEST(ParallelWalk, SoundDrawingsTranslateAsOnOneThread) {
  for (const std::string_view version : {"AC1004", "AC1006", "AC1009"}) {
    const MixedDrawing mixed = mixedDrawing(5000, version);
    for (const Threading threading : {Threading{4, 2048}, Threading{3, 7}, Threading{15, 64}, Threading{3, 1}})
      translatesAsOnOneThread(mixed.bytes, threading, "a mixed drawing of 5000 records, " + std::string(version));
  }
  for (const Threading threading : {Threading{3, 1}, Threading{4, 2}, Threading{3, 3}})
    translatesAsOnOneThread(richDrawing(), threading, "the rich drawing");
  for (const SeedDrawing& seed : seedDrawings()) translatesAsOnOneThread(seed.bytes, {3, 1}, seed.name);
}

// The records' lengths are only where the finder looks for the next record; the walk reads
// records where their fields end. Wherever the two part, the DXF is still the one-thread DXF.
TEST(ParallelWalk, RecordLengthsThatDoNotTellWhereRecordsEnd) {
  struct Case {
    const char* name;
    unsigned length;  // of the tenth line, 40 being its true length
  };
  for (const Case& c : {Case{"longer", 56}, Case{"shorter", 36}, Case{"shorter than its head", 4},
                        Case{"far beyond its fields", 0xffff}}) {
    Bytes records;
    for (int i = 0; i < 30; ++i) records.raw(i == 9 ? line(i, c.length) : line(i)).raw(threeDLine(i));
    const std::string drawing = DrawingBuilder().entities(records).build();
    for (const Threading threading : {Threading{3, 1}, Threading{4, 4}, Threading{3, 25}})
      translatesAsOnOneThread(drawing, threading, std::string("a line whose length is ") + c.name);
  }
}

// A jump back to records walked in an earlier stretch: the walk on this thread knows every
// jump taken before the finder's last point.
TEST(ParallelWalk, JumpLoopAcrossStretchesStopsAsOnOneThread) {
  Bytes records;
  for (int i = 0; i < 5; ++i) records.raw(line(i));
  records.raw(jumpRecord(0x80000000u));
  Bytes extra;
  for (int i = 0; i < 5; ++i) extra.raw(line(10 + i));
  extra.raw(jumpRecord(kStart));
  const std::string drawing = DrawingBuilder().entities(records).extraEntities(extra).build();
  for (const Threading threading : {Threading{3, 1}, Threading{3, 2}, Threading{4, 5}})
    EXPECT_TRUE(translatesAsOnOneThread(drawing, threading, "a jump loop"));
  const MemoryTranslation result = translateInMemory(drawing, OutputLevel::release9, "PARALLEL.DWG", {3, 2});
  ASSERT_TRUE(result.stop);
  EXPECT_NE(result.stop->reason().find("the jumps form a loop"), std::string::npos) << result.stop->reason();
}

// Stretches behind a jump there and back are still formatted apart: the calling thread is
// told the record number once per stretch (and for each record it walks itself), not for
// every record as when it walks the rest of the section on its own.
TEST(ParallelWalk, StretchesBehindAJumpAreStillFormattedApart) {
  Bytes records;
  records.raw(line(0)).raw(jumpRecord(0x80000000u));
  const auto back = static_cast<std::uint32_t>(kStart + records.size());
  for (int i = 0; i < 10000; ++i) records.raw(line(i));
  const Bytes extra = Bytes().raw(line(-1)).raw(jumpRecord(back));
  const std::string drawing = DrawingBuilder().entities(records).extraEntities(extra).build();
  ASSERT_TRUE(translatesAsOnOneThread(drawing, {4, 64}, "a jump there and back"));
  const MemoryTranslation result = translateInMemory(drawing, OutputLevel::release9, "PARALLEL.DWG", {4, 64});
  EXPECT_EQ(result.entityRecords, 10004);
  EXPECT_EQ(result.extraRecords, 2);  // the line and the jump back
  EXPECT_LT(result.observer.recordNumbers, 10004 / 64 + 64);
}

// A Release 11 drawing's stretches are formatted apart too: the finder, which hops over each
// record's checksum, and the stretches' walks, which check it, stand at the same points.
TEST(ParallelWalk, Release11StretchesAreFormattedApart) {
  const MixedDrawing mixed = mixedDrawing(10000, "AC1009");
  const MemoryTranslation result = translateInMemory(mixed.bytes, OutputLevel::release12, "PARALLEL.DWG", {4, 64});
  ASSERT_FALSE(result.stop) << result.stop->reason();
  EXPECT_EQ(result.entityRecords, 10000);
  // Told a record number about once per stretch, not for each of the 10,000 records.
  EXPECT_LT(result.observer.recordNumbers, 10000 / 10);
}

std::int32_t prologueValue(const std::string& drawing, std::size_t offset) {
  std::int32_t value;
  std::memcpy(&value, drawing.data() + offset, sizeof value);
  return value;
}

// Every `stride`-th byte of the entity section offsets in the prologue, of the entity section
// and of the extra entity section changed in turn (each bit flipped in turn, or all of them).
bool changesTranslateAsOnOneThread(const std::string& drawing, std::size_t stride, Threading threading,
                                   const std::string& name) {
  const auto entities = static_cast<std::size_t>(prologueValue(drawing, 20));
  const auto extra = static_cast<std::size_t>(prologueValue(drawing, 36));
  const auto extraEnd = extra + static_cast<std::size_t>(prologueValue(drawing, 40) & 0xffffff);
  std::vector<std::size_t> positions;
  for (std::size_t at = 20; at < 44; ++at) positions.push_back(at);
  for (std::size_t at = entities; at < static_cast<std::size_t>(prologueValue(drawing, 24)); at += stride)
    positions.push_back(at);
  for (std::size_t at = extra; at < extraEnd; at += stride) positions.push_back(at);
  for (const std::size_t at : positions) {
    std::string changed = drawing;
    changed[at] = static_cast<char>(changed[at] ^ (at % 9 == 8 ? 0xff : 1 << at % 8));
    if (!translatesAsOnOneThread(changed, threading, name + " changed at " + std::to_string(at))) return false;
  }
  return true;
}

TEST(ParallelWalk, DamagedDrawingsStopAsOnOneThread) {
  ASSERT_TRUE(changesTranslateAsOnOneThread(richDrawing(), 1, {3, 3}, "the rich drawing"));
  changesTranslateAsOnOneThread(mixedDrawing(300, "AC1004", 7).bytes, 5, {3, 8}, "a mixed drawing");
  changesTranslateAsOnOneThread(mixedDrawing(300, "AC1006", 7).bytes, 15, {3, 8}, "a mixed Release 10 drawing");
  changesTranslateAsOnOneThread(mixedDrawing(300, "AC1009", 7).bytes, 15, {3, 8}, "a mixed Release 11 drawing");
}

}  // namespace
}  // namespace morvane::test
