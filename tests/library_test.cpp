// The library's public face: the corpus translated in memory, from a path and from bytes, gives
// the DXF bytes of morvane-convert, on eight threads as on one; a translation into a file; the
// facts without a DXF; and failures as the report's outcome and reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "morvane/morvane.h"
#include "support/corpus.h"
#include "support/drawing_builder.h"
#include "support/program_folder.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::span<const std::uint8_t> bytesOf(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The corpus's drawings and, for each, the DXF that morvane-convert -l 12 writes ("" where it
// writes none).
class LibraryCorpus : public test::ProgramFolder {
 protected:
  void SetUp() override {
    if (!test::folderMissing(test::corpusFolder()).empty()) return;
    convert(".", {"-q", "-r", "-l", "12", "-o", path("out"), test::corpusFolder().string()});
    for (const fs::path& drawing : test::drawingsBelow(test::corpusFolder())) {
      const fs::path dxf =
          fs::path(path("out")) / fs::relative(drawing, test::corpusFolder()).replace_extension(".dxf");
      drawings.push_back({drawing.string(), fs::exists(dxf) ? test::readFile(dxf.string()) : ""});
    }
  }
  struct Drawing {
    std::string path;
    std::string dxf;
  };
  std::vector<Drawing> drawings;
};

TEST_F(LibraryCorpus, TranslatesEveryDrawingFromItsPathAndItsBytesAsTheConverterDoes) {
  MORVANE_REQUIRE(test::folderMissing(test::corpusFolder()));
  ASSERT_GT(drawings.size(), 100u);
  for (const Drawing& drawing : drawings) {
    SCOPED_TRACE(drawing.path);
    const Translation fromPath = translate(drawing.path);
    EXPECT_EQ(fromPath.report.translated(), !drawing.dxf.empty()) << fromPath.report.reason;
    EXPECT_TRUE(fromPath.dxf == drawing.dxf);
    const Translation fromBytes = translate(bytesOf(test::readFile(drawing.path)), drawing.path);
    EXPECT_TRUE(fromBytes.dxf == drawing.dxf);
    EXPECT_EQ(fromBytes.report.sha256, fromPath.report.sha256);
    EXPECT_EQ(fromBytes.report.entities, fromPath.report.entities);
  }
}

TEST_F(LibraryCorpus, EightThreadsTranslateTheCorpusSideBySideIntoTheBytesOfOne) {
  MORVANE_REQUIRE(test::folderMissing(test::corpusFolder()));
  std::vector<std::string> translated(drawings.size());
  std::vector<std::thread> threads;
  for (std::size_t first = 0; first < 8; ++first)
    threads.emplace_back([&, first] {
      for (std::size_t index = first; index < drawings.size(); index += 8)
        translated[index] = translate(drawings[index].path, {.threads = 1 + static_cast<int>(first % 4)}).dxf;
    });
  for (std::thread& thread : threads) thread.join();
  for (std::size_t index = 0; index < drawings.size(); ++index)
    EXPECT_TRUE(translated[index] == drawings[index].dxf) << drawings[index].path;
}

TEST(Library, ReportsTheFactsOfTheManifestAndWritesAFileOnlyWhenComplete) {
  MORVANE_REQUIRE(test::folderMissing(test::corpusFolder("reference")));
  const std::string drawing = (test::corpusFolder("reference") / "r9_entities.dwg").string();
  const Report facts = info(drawing);
  EXPECT_EQ(facts.outcome, "translated");
  EXPECT_EQ(facts.signature, "AC1004");
  EXPECT_EQ(facts.release, "Release 9");
  EXPECT_EQ(facts.levelWritten, "Release 12");
  EXPECT_EQ(facts.sha256.size(), 64u);
  const json line = json::parse(facts.manifest);
  EXPECT_EQ(line["path"], drawing);
  EXPECT_EQ(line["sha256"], facts.sha256);
  EXPECT_TRUE(line["dxf"].is_null());
  EXPECT_EQ(line["event"]["tool"], "morvane library");
  EXPECT_EQ(line["event"]["options"], json({"-l", "12", "--codepage", "437"}));
  std::map<std::string, std::int64_t> entities = line["entities"];
  EXPECT_EQ(facts.entities, entities);
  EXPECT_FALSE(facts.entities.empty());

  test::ScratchDirectory scratch;
  const std::string dxf = scratch.file("R9.dxf");
  const Report written = translateToFile(drawing, dxf);
  EXPECT_EQ(written.outcome, "translated");
  EXPECT_EQ(written.entities, facts.entities);
  EXPECT_TRUE(test::readFile(dxf) == translate(drawing).dxf);
  EXPECT_EQ(json::parse(written.manifest)["dxf"]["path"], dxf);
  // A drawing that fails leaves the file that stood under the name.
  std::string cut = test::readFile(drawing);
  cut.resize(2000);
  const Report failed = translateToFile(bytesOf(cut), "CUT.DWG", dxf);
  EXPECT_EQ(failed.outcome, "failed");
  EXPECT_TRUE(test::readFile(dxf) == translate(drawing).dxf);
}

// A block definition that a record of an unrecognised kind ends: the drawing translates, and
// the report tells the damage and where it lies.
TEST(Library, ReportsTheDamagePassedOver) {
  test::DrawingBuilder builder("AC1004");
  const std::string drawing = builder
                                  .block(0, "BAD",
                                         test::Bytes()
                                             .raw(test::entityRecord(12, 0, 0, test::Bytes().f64(0).f64(0)))
                                             .raw(test::entityRecord(5, 0, 0, test::Bytes()))
                                             .raw(test::entityRecord(13, 0, 0, test::Bytes())))
                                  .build();
  const Translation translation = translate(bytesOf(drawing), "BAD.DWG");
  EXPECT_EQ(translation.report.outcome, "translated_with_warnings");
  EXPECT_EQ(translation.report.warnings, 1);
  EXPECT_EQ(translation.report.reason, "an entity record of the unrecognised kind 5 ends its block definition");
  // Behind the BLOCK record: its 8-byte head and two reals.
  EXPECT_EQ(translation.report.offset, static_cast<long long>(builder.blockDefsStart() + builder.blockOffset(0) + 24));
  EXPECT_NE(translation.dxf.find("\nENDBLK\r\n"), std::string::npos);
}

TEST(Library, KnowsADrawingOfEveryReleaseThatItTranslatesByItsSignature) {
  const struct {
    const char* firstBytes;
    bool drawing;
  } cases[] = {
      {"AC1003", true},  {"AC1004", true},  {"AC1006", true},  {"AC1009", true},  {"AC2.10", true},    {"AC1.40", true},
      {"AC1002", false}, {"AC1.50", false}, {"AC1015", false}, {"AC1X99", false}, {"PK\3\4..", false}, {"AC10", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isDrawing(bytesOf(c.firstBytes)), c.drawing) << c.firstBytes;
}

TEST(Library, TellsEveryFailureInTheReport) {
  test::DrawingBuilder builder("AC1003");
  const std::string drawing =
      builder.entities(test::entityRecord(1, 0, 0, test::Bytes().f64(1).f64(2).f64(3).f64(4))).build();
  const std::string cut = drawing.substr(0, builder.entitiesStart() + 20);
  const struct {
    std::string name;
    std::string bytes;
    Options options;
    std::string outcome;
    std::string reason;
    long long offset;
  } cases[] = {
      {"A.DWG",
       drawing,
       {.level = "13"},
       "refused",
       "unknown level '13': the levels are 12, native (or auto), 2.6, 9 and 10",
       -1},
      {"A.DWG",
       drawing,
       {.codePage = 999},
       "refused",
       "unknown code page '999': the code pages are 437, 737, 850, 852, 857, 860, 863, 865, 866 and 1250 to 1254",
       -1},
      {"A.DWG",
       drawing,
       {.dxfCodePage = "ANSI_1255"},
       "refused",
       "unknown DXF code page 'ANSI_1255': the DXF code pages are ANSI_1250 to ANSI_1254",
       -1},
      {"A.DWG", drawing, {.level = "9"}, "refused", "a 2.6x drawing offers only the 2.6x level, not Release 9", -1},
      {"R13.DWG",
       "AC1012" + drawing.substr(6),
       {},
       "refused",
       "A Release 13 drawing (AC1012): morvane-convert reads the releases 1.40 to 12",
       -1},
      {"A.DWG",
       drawing.substr(0, 100),
       {},
       "failed",
       "it is too short for a drawing: 100 bytes, fewer than the 120 of its prologue",
       -1},
      // The LINE's record begins at 1006 with its 8-byte head and the start point's X; its Y is cut.
      {"CUT.DWG",
       cut,
       {},
       "failed",
       "it ends at offset 1026: 8 bytes needed at offset 1022, inside the entity record at offset 1006",
       1022},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    const Translation translation = translate(bytesOf(c.bytes), c.name, c.options);
    EXPECT_EQ(translation.report.outcome, c.outcome);
    EXPECT_EQ(translation.report.reason, c.reason);
    EXPECT_EQ(translation.report.offset, c.offset);
    EXPECT_TRUE(translation.dxf.empty());
    EXPECT_EQ(translation.report.manifest.empty(), !optionsProblem(c.options).empty());
  }
  const Report missing = info("/nonexistent/A.DWG");
  EXPECT_EQ(missing.outcome, "failed");
  EXPECT_EQ(missing.reason, "it cannot be opened: No such file or directory");
}

}  // namespace
}  // namespace morvane
