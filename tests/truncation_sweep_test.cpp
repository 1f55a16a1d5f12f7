// Drawings cut at every length and drawings with single bytes changed: each translates at every
// level without a crash or an uncaught error, and each stop names the drawing and an offset.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/corpus.h"
#include "support/drawing_builder.h"
#include "support/scratch_directory.h"
#include "support/seed_drawings.h"
#include "support/shell_command.h"
#include "support/translate_in_memory.h"

namespace morvane::test {
namespace {

// The DXF text grows with what the translation reads, and that is bounded by the file: a
// damaged drawing writes at most this many bytes of DXF per byte of drawing.
constexpr std::size_t kMostDxfPerDrawingByte = 64;

std::vector<OutputLevel> levelsOffered(const std::string& drawing) {
  if (drawing.starts_with("AC1003")) return {OutputLevel::release26};
  if (drawing.starts_with("AC1006")) return {OutputLevel::release10, OutputLevel::release12};
  if (drawing.starts_with("AC2.10")) return {OutputLevel::release210, OutputLevel::release12};
  if (drawing.starts_with("AC1.40")) return {OutputLevel::release12};
  return {OutputLevel::release26, OutputLevel::release9};
}

// Translates `drawing` at each of `levels`; a failure names `what` was done to it. Returns
// false once a failure was reported, so that a sweep does not report the same fault thousands
// of times.
bool translatesWithAClearOutcome(const std::string& name, const std::string& drawing, const std::string& what,
                                 const std::vector<OutputLevel>& levels, bool mustStop) {
  for (const OutputLevel level : levels) {
    const MemoryTranslation result = translateInMemory(drawing, level, name);
    const std::string where = name + " " + what + " at level " + std::to_string(static_cast<int>(level));
    if (result.dxf.size() > kMostDxfPerDrawingByte * std::max<std::size_t>(drawing.size(), 1024)) {
      ADD_FAILURE() << where << ": " << result.dxf.size() << " bytes of DXF";
      return false;
    }
    if (!result.stop && mustStop) {
      ADD_FAILURE() << where << ": translates as a whole drawing";
      return false;
    }
    if (!result.stop) continue;
    const std::string reason = result.stop->reason();
    const long long offset = result.stop->offset();
    if (reason.find(name) == std::string::npos || offset < 0 ||
        reason.find("offset " + std::to_string(offset)) == std::string::npos) {
      ADD_FAILURE() << where << ": the stop does not name the drawing and its offset " << offset << ": " << reason;
      return false;
    }
  }
  return true;
}

// Every cut from 0 bytes to the whole drawing (every `stride`-th length of a large one). With
// `cutsMustStop` (a drawing whose last byte is read) no cut may pass for a whole drawing.
void sweepCuts(const std::string& name, const std::string& drawing, std::size_t stride, bool cutsMustStop) {
  const std::vector<OutputLevel> levels = levelsOffered(drawing);
  for (std::size_t length = 0; length < drawing.size(); length += stride) {
    const std::string what = "cut at " + std::to_string(length);
    if (!translatesWithAClearOutcome(name, drawing.substr(0, length), what, levels, cutsMustStop)) return;
  }
}

// One change at every `stride`-th position, in turn: a bit flipped (each bit in turn), the byte
// set to 0x00, the byte set to 0xff.
void sweepCorruptions(const std::string& name, const std::string& drawing, std::size_t stride = 1) {
  for (std::size_t at = 0, change = 0; at < drawing.size(); at += stride, ++change) {
    const char original = drawing[at];
    const char values[] = {static_cast<char>(original ^ (1 << change / 3 % 8)), '\0', '\xff'};
    const char value = values[change % 3] == original ? static_cast<char>(~original) : values[change % 3];
    std::string changed = drawing;
    changed[at] = value;
    const std::string what = "with byte " + std::to_string(at) + " set to " + std::to_string(value & 0xff);
    // A changed signature offers the levels of the signature it has become.
    if (!translatesWithAClearOutcome(name, changed, what, levelsOffered(changed), false)) return;
  }
}

TEST(TruncationSweep, RichDrawingIsWholeAtEveryLevel) {
  for (const OutputLevel level : levelsOffered(richDrawing())) {
    const MemoryTranslation result = translateInMemory(richDrawing(), level, "RICH.DWG");
    EXPECT_FALSE(result.stop) << result.stop->reason();
    EXPECT_EQ(result.deletedCount, 1);
    const std::string dxf = withoutCarriageReturns(result.dxf);
    for (const char* kind :
         {"LINE", "POINT", "CIRCLE", "SHAPE", "TEXT", "ARC", "TRACE", "SOLID", "BLOCK", "ENDBLK", "INSERT", "ATTDEF",
          "ATTRIB", "SEQEND", "POLYLINE", "VERTEX", "3DLINE", "3DFACE", "DIMENSION"})
      EXPECT_NE(dxf.find(std::string("0\n") + kind + "\n"), std::string::npos) << kind;
    EXPECT_TRUE(dxf.ends_with("\n  0\nENDSEC\n  0\nEOF"));
  }
}

// The rich drawing ends with the last value of its VIEW table.
TEST(TruncationSweep, RichDrawingCutAtEveryLength) { sweepCuts("RICH.DWG", richDrawing(), 1, true); }

TEST(TruncationSweep, RichDrawingWithSingleBytesChanged) { sweepCorruptions("RICH.DWG", richDrawing()); }

// Real drawings: cut at every length (every n-th length of one over 64 KB, so at most 65536
// cuts each), and single-byte changes at up to 2048 positions spread over each. The drawings
// are dealt to kShards tests, which run side by side.
constexpr int kShards = 4;
class RealDrawingsSweep : public testing::TestWithParam<int> {};

TEST_P(RealDrawingsSweep, CutAndChanged) {
  const std::filesystem::path corpus = corpusFolder();
  MORVANE_REQUIRE(folderMissing(corpus));
  const std::vector<std::filesystem::path> drawings = drawingsBelow(corpus);
  for (std::size_t i = GetParam(); i < drawings.size(); i += kShards) {
    const std::string drawing = readFile(drawings[i].string());
    const std::string name = drawings[i].filename().string();
    sweepCuts(name, drawing, drawing.size() / 65536 + 1, false);
    sweepCorruptions(name, drawing, drawing.size() / 2048 + 1);
  }
}

INSTANTIATE_TEST_SUITE_P(TruncationSweep, RealDrawingsSweep, testing::Range(0, kShards));

// The Release 10 drawings, built and real, at both their levels: every cut (every fourth of the
// one-entity drawings of ac1006), and single-byte changes at up to 1024 positions of each.
TEST(TruncationSweep, Release10DrawingsCutAndChanged) {
  sweepCuts("R10.DWG", release10Drawing(), 1, false);
  sweepCorruptions("R10.DWG", release10Drawing());
  for (const char* sub : {"ac1006", "reference"}) {
    const std::filesystem::path folder = releasesFolder(sub);
    MORVANE_REQUIRE(folderMissing(folder));
    for (const std::filesystem::path& path : drawingsBelow(folder)) {
      const std::string drawing = readFile(path.string());
      if (!drawing.starts_with("AC1006")) continue;
      const std::string name = path.filename().string();
      sweepCuts(name, drawing, std::string_view(sub) == "reference" ? 1 : 4, false);
      sweepCorruptions(name, drawing, drawing.size() / 1024 + 1);
    }
  }
}

// The drawings of `folder` (of ../shared/releases) and the reference drawings `references` at
// the levels they offer: every cut of a reference drawing, every eighth of the others (every size /
// 512-th of one over 64 KB, at most 512 cuts); single-byte changes at up to 128 positions of each.
void sweepReleaseDrawings(const char* folder, const std::vector<std::string>& references) {
  MORVANE_REQUIRE(folderMissing(releasesFolder(folder)));
  std::vector<std::filesystem::path> paths = drawingsBelow(releasesFolder(folder));
  for (const std::string& reference : references) paths.push_back(releasesFolder("reference/" + reference));
  for (const std::filesystem::path& path : paths) {
    const std::string name = path.filename().string();
    const std::string drawing = readFile(path.string());
    const bool reference = std::find(references.begin(), references.end(), name) != references.end();
    const std::size_t stride = drawing.size() > 65536 ? drawing.size() / 512 : 8;
    sweepCuts(name, drawing, reference ? 1 : stride, false);
    sweepCorruptions(name, drawing, drawing.size() / 128 + 1);
  }
}

TEST(TruncationSweep, Release210DrawingsCutAndChanged) {
  sweepReleaseDrawings("ac2_10", {"r2.10_block.dwg", "r2.10_entities.dwg"});
}

TEST(TruncationSweep, Release11DrawingsCutAndChanged) { sweepReleaseDrawings("ac1009", {"r11_entities-2d.dwg"}); }

TEST(TruncationSweep, Release140DrawingsCutAndChanged) { sweepReleaseDrawings("ac1_40", {"r1.4_entities.dwg"}); }

std::string numberedName(const std::string& prefix, std::size_t number) {
  std::string digits = std::to_string(number);
  return prefix + std::string(6 - std::min<std::size_t>(6, digits.size()), '0') + digits + ".dwg";
}

// The converter meets a folder of cut and changed drawings, four at a time: it reports each
// drawing on its own line, a cut one as failed with the reason and, from the prologue on, the
// offset, and translates the rest of the batch.
TEST(TruncationSweep, ConverterReportsEachDamagedDrawingAndFinishesTheBatch) {
  ScratchDirectory folder;
  const std::string drawing = richDrawing();
  std::vector<std::string> cuts;
  for (std::size_t length = 0; length < drawing.size(); length += 7) {
    cuts.push_back(numberedName("cut", length));
    writeFile(folder.file(cuts.back()), drawing.substr(0, length));
  }
  std::size_t changed = 0;
  for (std::size_t at = 0; at < drawing.size(); at += 13, ++changed) {
    std::string bytes = drawing;
    bytes[at] = static_cast<char>(bytes[at] ^ 0x5a);
    writeFile(folder.file(numberedName("changed", at)), bytes);
  }
  writeFile(folder.file("whole.dwg"), drawing);
  const CommandResult result =
      runCommand(shellQuoted(MORVANE_CONVERT_BINARY) + " -j 4 " + shellQuoted(folder.path()) + " 2>&1");
  EXPECT_EQ(result.exitCode, 1);
  for (std::size_t i = 0; i < cuts.size(); ++i) {
    const std::string line = "\nfailed     " + folder.file(cuts[i]) + (i * 7 >= 120 ? " at offset " : ": ");
    EXPECT_NE(("\n" + result.output).find(line), std::string::npos) << cuts[i];
  }
  EXPECT_NE(result.output.find("translated " + folder.file("whole.dwg") + " -> "), std::string::npos);
  const std::size_t drawings = cuts.size() + changed + 1;
  // A line per drawing, the summary, and the line of the font files that the drawings name.
  EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), static_cast<long>(drawings + 2));
  EXPECT_NE(result.output.find("\n" + std::to_string(drawings) + " drawings: "), std::string::npos)
      << result.output.substr(result.output.size() - std::min<std::size_t>(result.output.size(), 200));
}

}  // namespace
}  // namespace morvane::test
