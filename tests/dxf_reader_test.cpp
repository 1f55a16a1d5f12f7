// The DXF files that Morvane writes, loaded by ezdxf, a DXF reader written elsewhere
// (dxf_reader_check.py beside this file): a drawing holding every entity kind, every real
// drawing, the real drawings whose DXF the CAD program itself exported, compared with it, and
// the partial DXF of every cut of those drawings, loaded by the reader's recovery.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/corpus.h"
#include "support/drawing_builder.h"
#include "support/python_check.h"
#include "support/scratch_directory.h"
#include "support/shell_command.h"
#include "support/translate_in_memory.h"
#include "translate/drawing_acceptance.h"
#include "translate/translate_drawing.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::Common;
using test::entityRecord;

constexpr double kPi = 3.141592653589793;

std::string levelName(OutputLevel level) { return level == OutputLevel::release26 ? "2.6x" : "Release 9"; }

// The levels a drawing is offered: 2.6x alone for an AC1003 drawing, both for any other.
std::vector<OutputLevel> offeredLevels(std::string_view drawing) {
  if (classifyVersion(drawing.substr(0, 6)) == OutputLevel::release26) return {OutputLevel::release26};
  const OutputLevel own = classifyVersion(drawing.substr(0, 6));
  if (own == OutputLevel::release10 || own == OutputLevel::release210) return {own, OutputLevel::release12};
  if (classifyVersion(drawing.substr(0, 6)) == OutputLevel::release12) return {OutputLevel::release12};
  return {OutputLevel::release26, OutputLevel::release9};
}

// Translates `drawing` at `level` into `dxfPath`; a stop is a failure.
bool translateTo(std::string_view drawing, OutputLevel level, const std::string& dxfPath, const std::string& name) {
  const test::MemoryTranslation translation = test::translateInMemory(drawing, level, name);
  test::writeFile(dxfPath, translation.dxf);
  if (translation.stop) {
    ADD_FAILURE() << name << " at " << levelName(level) << " stopped: " << translation.stop->reason();
    return false;
  }
  return true;
}

// A drawing that holds every entity kind: layers "0" and "WALLS", linetypes CONTINUOUS and
// DASHED, the style STANDARD, the block DOOR with an attribute definition and the anonymous
// dimension block "*D" (registered as "*D0").
std::string everyKindDrawing() {
  const Bytes corners = Bytes().f64(0).f64(0).f64(1).f64(0).f64(0).f64(1).f64(1).f64(1);
  const Bytes blockBase = entityRecord(12, 0, 0, Bytes().f64(0).f64(0));
  const Bytes endblk = entityRecord(13, 0, 0, Bytes());
  const Bytes seqend = entityRecord(17, 0, 0, Bytes().u32(0));
  const Common lineCommon{
      .colour = 5, .linetype = 1, .hasElevation = true, .elevation = 1, .hasThickness = true, .thickness = 2};
  const Bytes entities =
      Bytes()
          .raw(entityRecord(1, 1, 0, Bytes().f64(0).f64(0).f64(1).f64(1), lineCommon))
          .raw(entityRecord(2, 0, 0, Bytes().f64(1).f64(2)))
          .raw(entityRecord(3, 0, 0, Bytes().f64(1).f64(2).f64(3)))
          .raw(entityRecord(4, 0, 0x01, Bytes().f64(1).f64(2).f64(3).u8(7).f64(kPi / 2)))
          .raw(entityRecord(7, 0, 0x08, Bytes().f64(1).f64(2).f64(0.5).counted("Morvane").u8(0)))
          .raw(entityRecord(8, 0, 0, Bytes().f64(1).f64(2).f64(3).f64(0).f64(kPi)))
          .raw(entityRecord(9, 0, 0, corners))
          .raw(entityRecord(11, 0, 0, corners))
          .raw(entityRecord(14, 0, 0, Bytes().u8(0).u8(0).f64(5).f64(5), Common{.extraFlags = 0x80}))
          .raw(entityRecord(16, 0, 0, Bytes().f64(5).f64(5).f64(0.2).counted("YES").counted("TAG").u8(0)))
          .raw(seqend)
          .raw(entityRecord(19, 0, 0x01, Bytes().u8(1)))
          .raw(entityRecord(20, 0, 0, Bytes().f64(0).f64(0)))
          .raw(entityRecord(20, 0, 0x04, Bytes().f64(1).f64(0).f64(0.5)))
          .raw(entityRecord(20, 0, 0, Bytes().f64(1).f64(1)))
          .raw(seqend)
          .raw(entityRecord(21, 0, 0x03, Bytes().f64(1).f64(2).f64(5).f64(3).f64(4).f64(6)))
          .raw(entityRecord(22, 0, 0x01, Bytes().f64(0).f64(0).f64(1).f64(1).f64(0).f64(1).f64(1).f64(0).f64(1)))
          .raw(entityRecord(23, 0, 0x1a,
                            Bytes().u16(1).f64(10).f64(0).f64(5).f64(1).u8(0).f64(0).f64(0).f64(10).f64(0)));
  return test::DrawingBuilder("AC1004")
      .linetypes(107,
                 {Bytes().u8(0).field("CONTINUOUS", 32).field("Solid line", 48).u8('A').u8(0).f64(0),
                  Bytes().u8(0).field("DASHED", 32).field("__ __ __", 48).u8('A').u8(2).f64(0.75).f64(0.5).f64(-0.25)})
      .layers(37, {Bytes().u8(0).field("0", 32).i16(7).u16(0), Bytes().u8(0).field("WALLS", 32).i16(1).u16(1)})
      .styles(130,
              {Bytes().u8(0).field("STANDARD", 32).f64(0).f64(1).f64(0).u8(0).f64(0.2).field("txt", 32).field("", 32)})
      .views(89, {})
      .block(2, "DOOR",
             Bytes()
                 .raw(blockBase)
                 .raw(entityRecord(1, 0, 0, Bytes().f64(0).f64(0).f64(1).f64(0)))
                 .raw(entityRecord(15, 0, 0,
                                   Bytes().f64(0).f64(0).f64(0.2).counted("YES").counted("Door?").counted("TAG").u8(0)))
                 .raw(endblk))
      .block(1, "*D",
             Bytes().raw(blockBase).raw(entityRecord(1, 0, 0, Bytes().f64(0).f64(0).f64(10).f64(0))).raw(endblk))
      .entities(entities)
      .entityCount(19)
      .build();
}

TEST(DxfReader, EveryEntityKindAtBothLevels) {
  MORVANE_REQUIRE(test::pythonMissing(true));
  const std::string drawing = everyKindDrawing();
  test::ScratchDirectory scratch;
  for (const OutputLevel level : {OutputLevel::release26, OutputLevel::release9}) {
    SCOPED_TRACE(levelName(level));
    const std::string dxf = scratch.file("EVERY" + std::to_string(static_cast<int>(level)) + ".dxf");
    if (!translateTo(drawing, level, dxf, "EVERY.DWG")) continue;
    const test::CommandResult result = test::runPythonScript(
        "dxf_reader_check.py",
        {"check", dxf, "--entities",
         "LINE,POINT,CIRCLE,SHAPE,TEXT,ARC,TRACE,SOLID,INSERT:1,POLYLINE:3,3DLINE,3DFACE,DIMENSION", "--block",
         "DOOR=LINE,ATTDEF", "--block", "*D0=LINE"});
    EXPECT_EQ(result.exitCode, 0) << result.output;
  }
}

// A block definition that a record of an unrecognised kind ends is closed as ENDBLK would close
// it: the DXF stays one DXF, and a reader finds the block and every entity of the ENTITIES
// section behind it.
TEST(DxfReader, ABlockDefinitionEndedByDamageKeepsTheDxfWhole) {
  MORVANE_REQUIRE(test::pythonMissing(true));
  const Bytes line = entityRecord(1, 0, 0, Bytes().f64(0).f64(0).f64(1).f64(1));
  const Bytes circle = entityRecord(3, 0, 0, Bytes().f64(1).f64(2).f64(3));
  const std::string drawing = test::DrawingBuilder("AC1004")
                                  .block(0, "BAD",
                                         Bytes()
                                             .raw(entityRecord(12, 0, 0, Bytes().f64(0).f64(0)))
                                             .raw(line)
                                             .raw(entityRecord(44, 0, 0, Bytes()))
                                             .raw(line))
                                  .entities(Bytes().raw(line).raw(circle).raw(line).raw(circle))
                                  .build();
  const test::MemoryTranslation translation = test::translateInMemory(drawing, OutputLevel::release9, "BAD.DWG");
  ASSERT_FALSE(translation.stop) << translation.stop->reason();
  EXPECT_EQ(translation.observer.damages.size(), 1u);
  test::ScratchDirectory scratch;
  test::writeFile(scratch.file("BAD.dxf"), translation.dxf);
  const test::CommandResult result = test::runPythonScript(
      "dxf_reader_check.py",
      {"check", scratch.file("BAD.dxf"), "--entities", "LINE,CIRCLE,LINE,CIRCLE", "--block", "BAD=LINE"});
  EXPECT_EQ(result.exitCode, 0) << result.output;
}

TEST(DxfReader, RealDrawingsAtEveryLevelOffered) {
  const fs::path corpus = test::corpusFolder();
  MORVANE_REQUIRE(test::folderMissing(corpus));
  MORVANE_REQUIRE(test::pythonMissing(true));
  test::ScratchDirectory scratch;
  std::vector<std::string> arguments = {"check"};
  for (const fs::path& path : test::drawingsBelow(corpus)) {
    const std::string drawing = test::readFile(path.string());
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(drawing.data()), drawing.size());
    if (acceptDrawing(bytes).verdict != DrawingAcceptance::Verdict::accepted) continue;
    for (const OutputLevel level : offeredLevels(drawing)) {
      // The file's name tells the drawing and the level in the reader's findings.
      const std::string dxf =
          scratch.file(path.stem().string() + "." + std::to_string(static_cast<int>(level)) + ".dxf");
      if (translateTo(drawing, level, dxf, path.filename().string())) arguments.push_back(dxf);
    }
  }
  ASSERT_GT(arguments.size(), 100u) << "the corpus holds fewer drawings than it should";
  const test::CommandResult result = test::runPythonScript("dxf_reader_check.py", arguments);
  EXPECT_EQ(result.exitCode, 0) << result.output;
}

// The DXF that the CAD program exported from `drawing`: the file beside it with its stem and
// the extension ".dxf", in any case.
fs::path cadExport(const fs::path& drawing) {
  for (const auto& entry : fs::directory_iterator(drawing.parent_path())) {
    std::string extension = entry.path().extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
    if (entry.path().stem() == drawing.stem() && extension == ".dxf") return entry.path();
  }
  return {};
}

TEST(DxfReader, ReferenceDrawingsMatchTheCadExport) {
  const fs::path reference = test::corpusFolder("reference");
  MORVANE_REQUIRE(test::folderMissing(reference));
  MORVANE_REQUIRE(test::pythonMissing(true));
  test::ScratchDirectory scratch;
  for (const fs::path& path : test::drawingsBelow(reference)) {
    SCOPED_TRACE(path.string());
    const fs::path exported = cadExport(path);
    if (exported.empty()) {
      ADD_FAILURE() << "no DXF exported by the CAD program beside " << path;
      continue;
    }
    // The highest level offered: the export is the CAD program's own level.
    const std::string drawing = test::readFile(path.string());
    const OutputLevel level = offeredLevels(drawing).back();
    const std::string dxf = scratch.file("OURS.dxf");
    if (!translateTo(drawing, level, dxf, path.filename().string())) continue;
    const test::CommandResult result =
        test::runPythonScript("dxf_reader_check.py", {"compare", dxf, exported.string()});
    EXPECT_EQ(result.exitCode, 0) << result.output;
  }
}

// Every cut of the reference entity drawings, at every level offered: the partial DXF that the
// stop leaves keeps its group codes and values paired, the reader's recovery loads it, and
// every entity written before the stop, in the ENTITIES section and in the block definitions, is
// there. Cuts that leave the same DXF are loaded once.
TEST(DxfReader, PartialDxfOfEveryCutLoadsWithTheReadersRecovery) {
  const fs::path reference = test::corpusFolder("reference");
  MORVANE_REQUIRE(test::folderMissing(reference));
  MORVANE_REQUIRE(test::pythonMissing(true));
  test::ScratchDirectory scratch;
  std::vector<std::string> arguments = {"recover"};
  MORVANE_REQUIRE(test::folderMissing(test::releasesFolder("reference")));
  for (const fs::path& path :
       {reference / "r2.6_entities.dwg", reference / "r9_entities.dwg",
        test::releasesFolder("reference") / "r10_entities.dwg", test::releasesFolder("reference") / "r10_tmp_line.dwg",
        test::releasesFolder("reference") / "r2.10_block.dwg", test::releasesFolder("reference") / "r2.10_entities.dwg",
        test::releasesFolder("reference") / "r11_entities-2d.dwg",
        test::releasesFolder("reference") / "r1.4_entities.dwg"}) {
    const std::string name = path.filename().string();
    const std::string drawing = test::readFile(path.string());
    std::set<std::string> partials;
    std::size_t stops = 0;
    for (const OutputLevel level : offeredLevels(drawing)) {
      for (std::size_t length = DrawingHeader::kSize; length < drawing.size(); ++length) {
        const test::MemoryTranslation cut = test::translateInMemory(drawing.substr(0, length), level, name);
        if (!cut.stop) continue;
        ++stops;
        // A Release 1.40 drawing cut inside its header leaves no DXF.
        if (drawing.starts_with("AC1.40") && cut.dxf.empty() && length < 514) continue;
        if (!partials.insert(cut.dxf).second) continue;
        const std::string dxf = scratch.file(name + "." + std::to_string(static_cast<int>(level)) + ".cut" +
                                             std::to_string(length) + ".dxf");
        test::writeFile(dxf, cut.dxf);
        arguments.push_back(dxf);
      }
    }
    EXPECT_GT(stops, drawing.size() / 2) << name << ": most cuts stop the run";
  }
  const test::CommandResult result = test::runPythonScript("dxf_reader_check.py", arguments);
  EXPECT_EQ(result.exitCode, 0) << result.output;
}

// The entities that salvage keeps of the first `length` bytes of `drawing`: its entity records
// from the entity section's start (prologue bytes 20 to 23) towards its end (bytes 24 to 27) that
// lie wholly in them, up to the first that does not, deleted ones (the kind's top bit set) and
// jump records (kind 18) left out, each record's end given by its 8-byte head (kind, flags, the
// record's length from its start). A jump into the extra entity section (address top byte 0x80,
// from the section's start at bytes 36 to 39) adds the records there up to the jump back that lie
// wholly in the bytes; where the first of them does not, the head of the VERTEX, ATTRIB or SEQEND
// records (kinds 20, 16, 17) right behind the jump is lost, and they are not kept. A Release 11 or
// 12 record ("AC1009") ends with a 2-byte checksum, without which its fields are read all the same.
std::size_t entitiesKept(const std::string& drawing, std::size_t length) {
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(drawing[at]); };
  const auto u32 = [&](std::size_t at) {
    return std::uint32_t{byte(at)} | std::uint32_t{byte(at + 1)} << 8 | std::uint32_t{byte(at + 2)} << 16 |
           std::uint32_t{byte(at + 3)} << 24;
  };
  const auto recordLength = [&](std::size_t at) { return std::size_t{byte(at + 2)} | std::size_t{byte(at + 3)} << 8; };
  const std::size_t checksum = drawing.starts_with("AC1009") ? 2 : 0;
  const auto whole = [&](std::size_t at) {
    return at + 4 <= length && recordLength(at) > checksum && at + recordLength(at) - checksum <= length;
  };
  const auto entity = [&](std::size_t at) { return byte(at) != 18 && !(byte(at) & 0x80); };
  std::size_t kept = 0;
  bool headLost = false;
  for (std::size_t at = u32(20); at < u32(24) && whole(at); at += recordLength(at)) {
    const unsigned kind = byte(at);
    if (headLost && (kind == 20 || kind == 16 || kind == 17)) {
      headLost = kind != 17;
      continue;
    }
    headLost = false;
    if (kind == 18 && byte(at + 7) == 0x80) {
      std::size_t extra = u32(36) + (u32(at + 4) & 0xffffff);
      headLost = !whole(extra);
      for (; whole(extra) && byte(extra) != 18; extra += recordLength(extra)) kept += entity(extra);
    }
    kept += entity(at);
  }
  return kept;
}

// The entities of the DXF's ENTITIES section: its group 0 values, the codes read as numbers
// (SEQEND's "   0" too).
std::size_t entitiesOfTheSection(const std::string& dxf) {
  std::istringstream lines(test::withoutCarriageReturns(dxf));
  std::size_t count = 0;
  bool inEntities = false;
  for (std::string code, value; std::getline(lines, code) && std::getline(lines, value);) {
    if (code.find_first_not_of(' ') == std::string::npos || std::stoi(code) != 0) {
      if (std::stoi(code) == 2 && value == "ENTITIES") inEntities = true;
      continue;
    }
    if (value == "ENDSEC" || value == "EOF") inEntities = false;
    if (inEntities && value != "SECTION") ++count;
  }
  return count;
}

// Salvage over every cut of the reference entity drawings, at every level offered and at Release
// 12, on one thread (and at the first level on three): the DXF keeps its group codes and values
// paired and loads with the reader's recovery (every entity written is loaded, no VERTEX, ATTRIB
// or SEQEND stands outside its POLYLINE or INSERT), and the entities of its ENTITIES section are
// those of the entity records that lie wholly inside the cut (entitiesKept). The first 1,738 bytes
// of r9_entities.dwg hold 16 whole records, 2 of them deleted; its first 2,110 bytes all 28 records
// of its entity section, whose 4 VERTEX and SEQEND records behind the jump at offset 1820 are kept
// from 3,468 bytes on, where the POLYLINE head that the jump leads to (in the extra entity section,
// at offset 3459) is whole.
TEST(DxfReader, SalvageOfEveryCutKeepsEveryWholeEntityRecord) {
  const fs::path reference = test::corpusFolder("reference");
  MORVANE_REQUIRE(test::folderMissing(reference));
  MORVANE_REQUIRE(test::folderMissing(test::releasesFolder("reference")));
  MORVANE_REQUIRE(test::pythonMissing(true));
  test::ScratchDirectory scratch;
  std::vector<std::string> arguments = {"recover"};
  // And the smallest drawings of the corpus that hold a jump, a 2.6x and a Release 12 one, whose
  // jump records take 10 bytes with their checksum.
  for (const fs::path& path : {reference / "r2.6_entities.dwg", reference / "r9_entities.dwg",
                               test::releasesFolder("reference") / "r10_entities.dwg",
                               test::corpusFolder("ac1003") / "header__polyline_width__PW2.DWG",
                               test::releasesFolder("ac1009") / "entity__jump__JUMP1.DWG"}) {
    const std::string name = path.filename().string();
    const std::string drawing = test::readFile(path.string());
    if (name == "r9_entities.dwg") {
      EXPECT_EQ(entitiesKept(drawing, 1738), 14u);
      EXPECT_EQ(entitiesKept(drawing, 2110), 21u) << "18 before the jump, 3 after the polyline behind it";
      EXPECT_EQ(entitiesKept(drawing, 3468), 26u) << "the polyline's head and its 3 VERTEX and SEQEND records too";
    }
    std::set<std::string> salvaged;
    std::vector<OutputLevel> levels = offeredLevels(drawing);
    if (levels.back() != OutputLevel::release12) levels.push_back(OutputLevel::release12);
    for (const OutputLevel level : levels) {
      for (std::size_t length = DrawingHeader::kSize; length < drawing.size(); ++length) {
        const std::size_t kept = entitiesKept(drawing, length);
        for (const test::Threading threading : {test::Threading{}, test::Threading{3, 1}}) {
          if (threading.formatThreads > 1 && level != levels.front()) continue;  // the same at every level
          const test::MemoryTranslation cut =
              test::translateInMemory(drawing.substr(0, length), level, name, threading, true);
          EXPECT_EQ(entitiesOfTheSection(cut.dxf), kept)
              << name << " cut at " << length << " at level " << static_cast<int>(level) << " on "
              << threading.formatThreads << " threads";
          if (!salvaged.insert(cut.dxf).second) continue;
          const std::string dxf = scratch.file(name + "." + std::to_string(static_cast<int>(level)) + ".salvaged" +
                                               std::to_string(length) + ".dxf");
          test::writeFile(dxf, cut.dxf);
          arguments.push_back(dxf);
        }
      }
    }
  }
  const test::CommandResult result = test::runPythonScript("dxf_reader_check.py", arguments);
  EXPECT_EQ(result.exitCode, 0) << result.output;
}

}  // namespace
}  // namespace morvane
