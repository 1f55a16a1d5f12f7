// morvane-convert, run as a program in a scratch folder: the DXF bytes against those of morvane
// for the same drawing and level, directories and trees, a damaged drawing in a batch, the
// report lines, the paths kept below -o, -o NAME.dxf, -o -, standard input, --no-clobber and the
// usage errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "support/corpus.h"
#include "support/drawing_builder.h"
#include "support/mixed_drawing.h"
#include "support/program_folder.h"
#include "support/translate_in_memory.h"
#include "translate/translate_drawing.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;
using test::endsWith;
using test::lines;
using test::mixedDrawing;
using test::MixedDrawing;
using test::ProgramRun;

// Builds the whole report line of a drawing translated without a note. The counts come from the
// MixedDrawing, not from the converter, so a miscounted record fails the comparison. 5 records
// with none deleted give "translated X.DWG -> X.dxf: Release 9, 5 entity records, 0 deleted".
std::string translatedLine(const std::string& drawing, const std::string& dxf, const std::string& level,
                           const MixedDrawing& mixed) {
  return "translated " + drawing + " -> " + dxf + ": " + level + ", " + std::to_string(mixed.records) +
         " entity records, " + std::to_string(mixed.deleted) + " deleted";
}

// The entity section's start, from the drawing's prologue.
std::size_t entitiesStart(const std::string& drawing) {
  // The offset is the four bytes at 20 to 23, read in the byte order of the machine that runs the
  // test. The drawing must hold at least 24 bytes, as there is no length check; memcpy avoids a
  // misaligned read.
  std::int32_t start;
  std::memcpy(&start, drawing.data() + 20, sizeof start);
  return static_cast<std::size_t>(start);
}

// Used with rfind(kDxfStart, 0) == 0, which looks at position 0 only and so tests for a prefix.
const char* const kDxfStart = "  0\r\nSECTION\r\n  2\r\nHEADER\r\n";

class Convert : public test::ProgramFolder {
 protected:
  // Options, the start of the report's line, the exit code.
  using LevelCase = std::tuple<std::vector<std::string>, std::string, int>;

  // `drawing` translated into out/ with each case's options: its line and exit code, and its DXF
  // `dxf` written exactly where the run succeeds.
  void expectLevels(const std::string& drawing, const std::string& dxf, const std::vector<LevelCase>& cases) {
    for (const auto& [options, report, exitCode] : cases) {
      SCOPED_TRACE(options.empty() ? "default" : options.back());
      std::vector<std::string> arguments = options;
      arguments.insert(arguments.end(), {"-o", "out", drawing});
      const ProgramRun result = convert("", arguments);
      EXPECT_EQ(result.exitCode, exitCode);
      EXPECT_EQ(lines(result.out).front().substr(0, report.size()), report);
      EXPECT_EQ(exists(dxf), exitCode == 0);
      std::filesystem::remove(path(dxf));
    }
  }
};

TEST_F(Convert, WritesTheBytesThatMorvaneWritesAtBothLevels) {
  struct Case {
    const char* signature;
    const char* level;        // -l of morvane-convert
    const char* levelChoice;  // the "Translate" menu's choice in morvane
  };
  const Case cases[] = {
      {"AC1004", "9", "2"},   {"AC1004", "2.6", "1"},    {"AC1004", "native", "2"},
      {"AC1003", "2.6", "1"}, {"AC1003", "native", "1"}, {"AC1005", "auto", "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.signature) + " at level " + c.level);
    const std::string drawing = mixedDrawing(400, c.signature).bytes;
    const std::string folder = std::string(c.signature) + "-" + c.level;
    put(folder + "/interactive/PLAN.DWG", drawing);
    put(folder + "/batch/PLAN.DWG", drawing);
    put(folder + "/piped/PLAN.DWG", drawing);

    ASSERT_EQ(morvane(folder + "/interactive", "PLAN", c.levelChoice).exitCode, 0);
    const ProgramRun batch = convert(folder + "/batch", {"-l", c.level, "PLAN.DWG"});
    EXPECT_EQ(batch.exitCode, 0) << batch.out << batch.err;
    const ProgramRun piped = convert(folder + "/piped", {"--level=" + std::string(c.level), "-o", "-", "PLAN.DWG"});
    EXPECT_EQ(piped.exitCode, 0) << piped.err;

    const std::string expected = read(folder + "/interactive/PLAN.dxf");
    EXPECT_EQ(expected.rfind(kDxfStart, 0), 0u);
    EXPECT_TRUE(endsWith(expected, "\r\nENDSEC\r\n  0\r\nEOF"));
    EXPECT_TRUE(read(folder + "/batch/PLAN.dxf") == expected) << "the DXF file differs from morvane's";
    EXPECT_TRUE(piped.out == expected) << "the DXF on standard output differs from morvane's";
    EXPECT_EQ(names(folder + "/piped"), std::set<std::string>{"PLAN.DWG"});
    EXPECT_EQ(lines(piped.err).front().rfind("translated PLAN.DWG -> standard output: ", 0), 0u) << piped.err;
  }
}

// With no -l every real drawing gets a Release 12 DXF; -l native gives each one its own level's
// bytes, those of morvane's translation.
TEST_F(Convert, TheCorpusAtRelease12ByDefaultAndAtItsOwnLevelWithNative) {
  MORVANE_REQUIRE(test::folderMissing(test::corpusFolder()));
  const fs::path corpus = test::corpusFolder();
  const ProgramRun r12 = convert("", {"-q", "-r", "-o", "r12", corpus.string()});
  ASSERT_EQ(r12.exitCode, 0) << r12.out;
  const ProgramRun own = convert("", {"-q", "-r", "-l", "native", "-o", "own", corpus.string()});
  ASSERT_EQ(own.exitCode, 0) << own.out;
  const std::vector<fs::path> drawings = test::drawingsBelow(corpus);
  ASSERT_FALSE(drawings.empty());
  for (const fs::path& drawing : drawings) {
    SCOPED_TRACE(drawing.string());
    const std::string dxf = fs::relative(drawing, corpus).replace_extension(".dxf").string();
    EXPECT_EQ(read("r12/" + dxf).rfind(std::string(kDxfStart) + "  9\r\n$ACADVER\r\n  1\r\nAC1009\r\n", 0), 0u);
    const std::string bytes = test::readFile(drawing.string());
    const OutputLevel level =
        classifyVersion(bytes.substr(0, 6)) == OutputLevel::release26 ? OutputLevel::release26 : OutputLevel::release9;
    EXPECT_TRUE(read("own/" + dxf) == test::translateInMemory(bytes, level).dxf) << "not the bytes of morvane";
  }
}

// Every drawing is written at Release 12 unless asked otherwise; the drawing's signature decides
// the level of "native" (and of its synonym "auto") and which levels may be asked for; the other
// releases are refused by name, and a file without a DWG signature unless asked.
TEST_F(Convert, LevelFollowsTheSignature) {
  struct Case {
    std::string signature;
    std::vector<std::string> options;
    std::string report;  // the report line's start
    int exitCode;
  };
  const std::string translatedR9 = "translated X.DWG -> X.dxf: Release 9, 5 entity records, 0 deleted";
  const std::string translatedR12 = "translated X.DWG -> X.dxf: Release 12, 5 entity records, 0 deleted, ";
  const std::string refused140 =
      "refused    X.DWG: a Release 1.40 drawing is written at Release 12 alone (-l 12): there is no DXF of its own "
      "time";
  std::vector<Case> cases = {
      {"AC1004", {}, translatedR12, 0},
      {"AC1004", {"-l", "native"}, translatedR9, 0},
      {"AC1004", {"-l", "2.6"}, "translated X.DWG -> X.dxf: 2.6x, 5 entity records", 0},
      {"AC1003", {}, translatedR12, 0},
      {"AC1003", {"-l", "native"}, "translated X.DWG -> X.dxf: 2.6x, 5 entity records", 0},
      {"AC1003", {"-l", "auto"}, "translated X.DWG -> X.dxf: 2.6x, 5 entity records", 0},
      {"AC1003", {"-l", "9"}, "refused    X.DWG: a 2.6x drawing offers only the 2.6x level, not Release 9", 1},
      {"AC1005",
       {},
       translatedR12 + "0 text bytes above 127; font files: 3 not found; signature \"AC1005\" taken for Release 12",
       0},
      {"AC1005", {"-l", "native"}, translatedR9 + "; signature \"AC1005\" taken for Release 9", 0},
      {"AC1005",
       {"-l2.6"},
       "translated X.DWG -> X.dxf: 2.6x, 5 entity records, 0 deleted; signature \"AC1005\" taken "
       "for 2.6x",
       0},
      {"AC2.10", {}, translatedR12, 0},
      {"AC2.10", {"-l", "native"}, "translated X.DWG -> X.dxf: Release 2.10, 5 entity records, 0 deleted", 0},
      {"AC2.10",
       {"-l", "2.6"},
       "refused    X.DWG: a Release 2.10 drawing is written at Release 2.10 or 12, not at 2.6x",
       1},
      {"AC2.10",
       {"-l", "10"},
       "refused    X.DWG: a Release 2.10 drawing is written at Release 2.10 or 12, not at Release 10",
       1},
      {"AC1.40", {"-l", "native"}, refused140, 1},
      {"AC1.40", {"-l", "10"}, refused140, 1},
      {"ABCDEF", {}, "refused    X.DWG: not a DWG drawing: its first bytes are \"ABCDEF\"", 1},
      {"AC\x1b[2J", {}, "refused    X.DWG: not a DWG drawing: its first bytes are \"AC\\x1b[2J\"", 1},
      {"ABCDEF", {"--any-signature", "-l", "native"}, translatedR9 + "; signature \"ABCDEF\" taken for Release 9", 0},
  };
  const std::vector<std::pair<std::string, std::string>> otherReleases = {
      {"AC1.2", "Release 1.2"},   {"AC1012", "Release 13"},   {"AC1014", "Release 14"},
      {"AC1015", "Release 2000"}, {"AC1018", "Release 2004"}, {"AC1021", "Release 2007"},
      {"AC1024", "Release 2010"}, {"AC1027", "Release 2013"}, {"AC1032", "Release 2018"},
  };
  for (const auto& [signature, release] : otherReleases)
    cases.push_back({signature,
                     {"--any-signature"},
                     "refused    X.DWG: A " + release + " drawing (" + signature +
                         "): morvane-convert reads the releases 1.40 to 12",
                     1});
  const std::vector<std::pair<std::string, std::string>> unseenReleases = {
      {"AC1.50", "Release 2.05"}, {"AC1001", "Release 2.2"}, {"AC1002", "Release 2.5"}};
  for (const auto& [signature, release] : unseenReleases)
    cases.push_back({signature,
                     {},
                     "refused    X.DWG: A " + release + " drawing (" + signature +
                         "): no drawing of this release has been seen to check a translation against",
                     1});
  int folder = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signature + (c.options.empty() ? std::string() : " " + c.options.back()));
    const std::string directory = "case" + std::to_string(folder++);
    put(directory + "/X.DWG", mixedDrawing(5, c.signature).bytes);
    std::vector<std::string> arguments = c.options;
    arguments.push_back("X.DWG");
    const ProgramRun result = convert(directory, arguments);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(lines(result.out).front().substr(0, c.report.size()), c.report);
    EXPECT_EQ(exists(directory + "/X.dxf"), c.exitCode == 0);
  }
}

// A Release 11 or 12 drawing, read in place: Release 12 with native, 12 and by default; the
// levels of the earlier releases are refused for it.
TEST_F(Convert, Release11DrawingAtRelease12AndTheLevelsItRefuses) {
  const std::filesystem::path reference = test::releasesFolder("reference");
  MORVANE_REQUIRE(test::folderMissing(reference));
  const std::string drawing = (reference / "r11_entities-2d.dwg").string();
  const std::string translated = "translated " + drawing + " -> out/r11_entities-2d.dxf: Release 12, 21 entity records";
  const std::string refused = "refused    " + drawing + ": a Release 11 or 12 drawing is written at Release 12 alone, ";
  const std::vector<LevelCase> cases = {
      {{"-l", "native"}, translated, 0},
      {{"-l", "12"}, translated, 0},
      {{}, translated, 0},
      {{"-l", "2.6"}, refused + "not at 2.6x", 1},
      {{"-l", "9"}, refused + "not at Release 9", 1},
      {{"-l", "10"}, refused + "not at Release 10", 1},
  };
  expectLevels(drawing, "out/r11_entities-2d.dxf", cases);
}

// A Release 10 drawing, read in place: its own level by default with native and 10, Release 12
// on request; the first two levels are refused for it, as the Release 10 level for the others.
TEST_F(Convert, Release10DrawingAtItsLevelsAndTheLevelsItRefuses) {
  const std::filesystem::path reference = test::releasesFolder("reference");
  MORVANE_REQUIRE(test::folderMissing(reference));
  const std::string drawing = (reference / "r10_entities.dwg").string();
  put("R9.DWG", mixedDrawing(5, "AC1004").bytes);
  const std::string translated = "translated " + drawing + " -> out/r10_entities.dxf: ";
  const std::vector<LevelCase> cases = {
      {{"-l", "native"}, translated + "Release 10, 30 entity records, 2 deleted", 0},
      {{"-l", "10"}, translated + "Release 10, 30 entity records, 2 deleted", 0},
      {{}, translated + "Release 12, 30 entity records, 2 deleted", 0},
      {{"-l", "2.6"},
       "refused    " + drawing + ": a Release 10 drawing is written at Release 10 or 12, not at 2.6x",
       1},
      {{"-l", "9"},
       "refused    " + drawing + ": a Release 10 drawing is written at Release 10 or 12, not at Release 9",
       1},
  };
  expectLevels(drawing, "out/r10_entities.dxf", cases);
  // The manifest, the self-check and the picture take it as any other drawing.
  const ProgramRun described =
      convert("", {"-l", "native", "--verify", "--svg", "--manifest", "m.jsonl", "-o", "out", drawing});
  EXPECT_EQ(described.exitCode, 0) << described.out;
  const std::string manifest = test::readFile(path("m.jsonl"));
  for (const char* field :
       {"\"release\":\"Release 10\"", "\"format\":\"fmt/31\"", "\"levels_offered\":[\"Release 10\"]",
        "\"header_entity_count\":null", "\"level_written\":\"Release 10\"", "\"verified\":true",
        "\"format_out\":\"fmt/74\"", "{\"offset\":1227,\"size\":33,\"what\":\"unknowntext\"}"})
    EXPECT_NE(manifest.find(field), std::string::npos) << field << " in " << manifest;
  EXPECT_TRUE(exists("out/r10_entities.svg"));
  const ProgramRun r9 = convert("", {"-l", "10", "R9.DWG"});
  EXPECT_EQ(r9.exitCode, 1);
  EXPECT_EQ(lines(r9.out).front(), "refused    R9.DWG: the Release 10 level is offered to Release 10 drawings alone");
}

// A directory gives the drawings in it, whatever the case of ".dwg", in the order of their names;
// its subdirectories only with -r.
TEST_F(Convert, TranslatesTheDrawingsOfADirectoryWithUpperCaseNames) {
  const MixedDrawing plan = mixedDrawing(40), roof = mixedDrawing(60, "AC1003", 2),
                     site = mixedDrawing(30, "AC1004", 3);
  put("ARCHIVE/PLAN.DWG", plan.bytes);
  put("ARCHIVE/ROOF.Dwg", roof.bytes);
  put("ARCHIVE/site.dwg", site.bytes);
  put("ARCHIVE/README.TXT", "not a drawing");
  put("ARCHIVE/OLD/STAIR.DWG", plan.bytes);

  const ProgramRun result = convert("", {"-l", "native", "ARCHIVE"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(lines(result.out), (std::vector<std::string>{
                                   translatedLine("ARCHIVE/PLAN.DWG", "ARCHIVE/PLAN.dxf", "Release 9", plan),
                                   translatedLine("ARCHIVE/ROOF.Dwg", "ARCHIVE/ROOF.dxf", "2.6x", roof),
                                   translatedLine("ARCHIVE/site.dwg", "ARCHIVE/site.dxf", "Release 9", site),
                                   "3 drawings: 3 translated, 0 with warnings, 0 failed, 0 refused, 0 skipped",
                               }));
  EXPECT_EQ(names("ARCHIVE"), (std::set<std::string>{"OLD", "PLAN.DWG", "PLAN.dxf", "README.TXT", "ROOF.Dwg",
                                                     "ROOF.dxf", "site.dwg", "site.dxf"}));
  EXPECT_EQ(names("ARCHIVE/OLD"), std::set<std::string>{"STAIR.DWG"});
  EXPECT_EQ(read("ARCHIVE/PLAN.dxf").rfind(kDxfStart, 0), 0u);
}

TEST_F(Convert, KeepsTheTreeUnderTheOutputDirectory) {
  const MixedDrawing drawing = mixedDrawing(20);
  put("in/A.DWG", drawing.bytes);
  put("in/sub/B.DWG", drawing.bytes);
  put("in/sub/deeper/C.dwg", drawing.bytes);
  put("in/sub/notes.txt", "");

  const ProgramRun result = convert("", {"-l", "native", "-r", "-o", "out", "in"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(lines(result.out), (std::vector<std::string>{
                                   translatedLine("in/A.DWG", "out/A.dxf", "Release 9", drawing),
                                   translatedLine("in/sub/B.DWG", "out/sub/B.dxf", "Release 9", drawing),
                                   translatedLine("in/sub/deeper/C.dwg", "out/sub/deeper/C.dxf", "Release 9", drawing),
                                   "3 drawings: 3 translated, 0 with warnings, 0 failed, 0 refused, 0 skipped",
                               }));
  EXPECT_EQ(names("out"), (std::set<std::string>{"A.dxf", "sub"}));
  EXPECT_EQ(names("out/sub"), (std::set<std::string>{"B.dxf", "deeper"}));
  EXPECT_EQ(names("out/sub/deeper"), std::set<std::string>{"C.dxf"});
  EXPECT_EQ(names("in/sub"), (std::set<std::string>{"B.DWG", "deeper", "notes.txt"}));
  EXPECT_TRUE(read("out/sub/deeper/C.dxf") == read("out/A.dxf"));
}

// Floppies' folders with the same names: with several paths or a list, each DXF keeps the path as
// given below -o (its root and the ".." that lead out of the working folder left out), so that
// two drawings PLAN.DWG of two folders give two DXF files; --flat keeps each path below its own
// argument only, and the second PLAN.DWG then clashes before anything of it is written.
TEST_F(Convert, KeepsThePathsGivenUnderTheOutputDirectory) {
  const MixedDrawing first = mixedDrawing(10);
  const MixedDrawing second = mixedDrawing(12);
  put("box/A/PLAN.DWG", first.bytes);
  put("box/B/PLAN.DWG", second.bytes);
  put("box/B/sub/PLAN.DWG", second.bytes);
  put("list", "box/A/PLAN.DWG\nbox/B/PLAN.DWG\n");
  struct Case {
    const char* name;
    std::string directory;
    std::vector<std::string> arguments;
    std::set<std::string> dxfFiles;  // below out/
  };
  const std::vector<Case> cases = {
      {"two drawings", "", {"-o", "out", "box/A/PLAN.DWG", "box/B/PLAN.DWG"}, {"box/A/PLAN.dxf", "box/B/PLAN.dxf"}},
      {"two folders", "box", {"-o", "../out", "A", "B"}, {"A/PLAN.dxf", "B/PLAN.dxf"}},
      {"two folders with -r",
       "",
       {"-r", "-o", "out", "box/A", "box/B"},
       {"box/A/PLAN.dxf", "box/B/PLAN.dxf", "box/B/sub/PLAN.dxf"}},
      {"a list", "", {"--files-from", "list", "-o", "out"}, {"box/A/PLAN.dxf", "box/B/PLAN.dxf"}},
      {"one folder: the paths below it",
       "",
       {"-r", "-o", "out", "box"},
       {"A/PLAN.dxf", "B/PLAN.dxf", "B/sub/PLAN.dxf"}},
      {"one drawing: in the folder itself", "", {"-o", "out", "box/A/PLAN.DWG"}, {"PLAN.dxf"}},
      {"paths through ..",
       "box/A",
       {"-o", "../../out", "../A/PLAN.DWG", "../../box/B/PLAN.DWG"},
       {"A/PLAN.dxf", "box/B/PLAN.dxf"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(path("out"));
    const ProgramRun result = convert(c.directory, c.arguments);
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    std::set<std::string> written;
    for (const auto& entry : fs::recursive_directory_iterator(path("out")))
      if (entry.is_regular_file()) written.insert(fs::relative(entry.path(), path("out")).generic_string());
    EXPECT_EQ(written, c.dxfFiles);
  }
  fs::remove_all(path("out"));
  const ProgramRun flat = convert("", {"-l", "native", "--flat", "-o", "out", "box/A/PLAN.DWG", "box/B/PLAN.DWG"});
  EXPECT_EQ(flat.exitCode, 1);
  EXPECT_EQ(lines(flat.out),
            (std::vector<std::string>{
                translatedLine("box/A/PLAN.DWG", "out/PLAN.dxf", "Release 9", first),
                "failed     box/B/PLAN.DWG: its DXF file out/PLAN.dxf is already that of box/A/PLAN.DWG",
                "2 drawings: 1 translated, 0 with warnings, 1 failed, 0 refused, 0 skipped",
            }));
  EXPECT_EQ(names("out"), std::set<std::string>{"PLAN.dxf"});
}

// The corpus as an archivist has it, folders holding the same names: a list of every drawing
// that find gives, and the corpus's folders as arguments with -r, each translate every drawing
// into one output folder with no clash, each DXF at its own path.
TEST_F(Convert, TranslatesTheWholeCorpusIntoOneFolderWithoutAClash) {
  const fs::path corpus = test::corpusFolder();
  MORVANE_REQUIRE(test::folderMissing(corpus));
  const std::size_t drawings = test::drawingsBelow(corpus).size();
  std::vector<std::string> folders;
  for (const auto& entry : fs::directory_iterator(corpus))
    if (entry.is_directory()) folders.push_back(entry.path().string());
  std::vector<std::string> walked = {"-q", "-r", "-o", "walked"};
  walked.insert(walked.end(), folders.begin(), folders.end());
  const std::string listCommand = "find " + test::shellQuoted(corpus.string()) + " -iname '*.dwg' -print0 | " +
                                  test::shellQuoted(MORVANE_CONVERT_BINARY) + " -q --files-from - -0 -o " +
                                  test::shellQuoted(path("listed"));
  const test::CommandResult listed = test::runCommand(listCommand);
  const ProgramRun walkedRun = convert("", walked);
  for (const auto& [name, exitCode, report] : {std::tuple{"listed", listed.exitCode, listed.output},
                                               std::tuple{"walked", walkedRun.exitCode, walkedRun.out}}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(exitCode, 0) << report;
    EXPECT_EQ(report.find("already that of"), std::string::npos) << report;
    std::size_t dxfFiles = 0;
    for (const auto& entry : fs::recursive_directory_iterator(path(name)))
      dxfFiles += entry.path().extension() == ".dxf";
    EXPECT_EQ(dxfFiles, drawings);
  }
}

// A drawing cut before its tables: without --salvage it fails, saying plainly that the file is cut
// short; with --salvage (or --keep-partial) its header and entity records are translated all the
// same and the line says what was recovered. A file of one byte says "1 byte".
TEST_F(Convert, SalvagesTheEntitiesOfADrawingCutBeforeItsTables) {
  const fs::path drawing = test::corpusFolder("reference") / "r9_entities.dwg";
  MORVANE_REQUIRE(test::folderMissing(drawing.parent_path()));
  put("in/CUT.DWG", test::readFile(drawing.string()).substr(0, 1738));
  put("in/ONE.DWG", "A");
  const ProgramRun plain = convert("", {"-l", "native", "-o", "out", "in/CUT.DWG", "in/ONE.DWG"});
  EXPECT_EQ(plain.exitCode, 1);
  EXPECT_EQ(lines(plain.out),
            (std::vector<std::string>{
                "failed     in/CUT.DWG at offset 2683: the file is cut short: it ends at byte 1738, and the drawing's "
                "tables begin at byte 2683. The file is cut short at byte 1738: no DXF is kept.",
                "failed     in/ONE.DWG: it is too short for a drawing: 1 byte, fewer than the 120 of its prologue. The "
                "drawing is damaged: no DXF is kept.",
                "2 drawings: 0 translated, 0 with warnings, 2 failed, 0 refused, 0 skipped"}));
  for (const char* option : {"--salvage", "--keep-partial"}) {
    SCOPED_TRACE(option);
    fs::remove_all(path("out"));
    const ProgramRun salvaged = convert("", {"-l", "native", option, "-o", "out", "in/CUT.DWG"});
    EXPECT_EQ(salvaged.exitCode, 1);
    EXPECT_EQ(lines(salvaged.out).front(),
              "failed     in/CUT.DWG at offset 1738: it ends at offset 1738: 2 bytes needed at offset 1738, inside the "
              "entity record at offset 1736; salvaged 14 of 17 entity records; tables and block definitions missing; "
              "partial DXF kept in out/CUT.dxf. The file is cut short at byte 1738: the DXF holds what salvage "
              "recovered.");
    const std::string dxf = read("out/CUT.dxf");
    EXPECT_NE(dxf.find("\r\nENTITIES\r\n  0\r\nPOINT\r\n"), std::string::npos);
    EXPECT_TRUE(endsWith(dxf, "\r\n  0\r\nENDSEC\r\n  0\r\nEOF"));
  }
  // Cut at byte 2500, behind its entity section: the jump record at offset 1820 leads to the
  // extra entity section at offset 3459, where the head of the POLYLINE whose VERTEX and SEQEND
  // records follow the jump lay. The walk goes on after the jump, passing them over, and the
  // line names what was lost.
  put("in/JUMP.DWG", test::readFile(drawing.string()).substr(0, 2500));
  const ProgramRun jump = convert("", {"-l", "native", "--salvage", "-o", "out", "in/JUMP.DWG"});
  EXPECT_EQ(jump.exitCode, 1);
  EXPECT_EQ(lines(jump.out).front(),
            "failed     in/JUMP.DWG at offset 2683: the file is cut short: it ends at byte 2500, and the drawing's "
            "tables begin at byte 2683; salvaged 21 of 28 entity records; tables and block definitions missing; "
            "lost: the entity records at offset 3459, past the file's end, to which the jump record at offset 1820 "
            "leads; passed over, their head lost: 1 SEQEND, 3 VERTEX; partial DXF kept in out/JUMP.dxf. The file is "
            "cut short at byte 2500: the DXF holds what salvage recovered.");
  const std::string jumpDxf = read("out/JUMP.dxf");
  EXPECT_NE(jumpDxf.find("\r\nDIMENSION\r\n"), std::string::npos) << "the records after the polyline";
  EXPECT_TRUE(endsWith(jumpDxf, "\r\n  0\r\nENDSEC\r\n  0\r\nEOF"));
  std::size_t vertices = 0;
  for (std::size_t at = jumpDxf.find("\r\nVERTEX\r\n"); at != std::string::npos;
       at = jumpDxf.find("\r\nVERTEX\r\n", at + 1))
    ++vertices;
  EXPECT_EQ(vertices, 3u) << "those of the polyline before the jump alone";
  // The same drawing whole, but its LTYPE table's start (prologue bytes 80 to 83) set beyond its
  // end: every entity record is salvaged.
  std::string damaged = test::readFile(drawing.string());
  const std::int32_t beyond = 0x100000;
  std::memcpy(damaged.data() + 80, &beyond, sizeof beyond);
  put("in/LTYPE.DWG", damaged);
  const ProgramRun salvaged = convert("", {"-l", "native", "--salvage", "-o", "out", "in/LTYPE.DWG"});
  EXPECT_EQ(salvaged.exitCode, 1);
  EXPECT_EQ(lines(salvaged.out).front(),
            "failed     in/LTYPE.DWG at offset 1048576: the file is cut short: it ends at byte 3476, and the "
            "drawing's tables begin at byte 1048576; salvaged 26 of 30 entity records; tables missing; partial DXF "
            "kept in out/LTYPE.dxf. The file is cut short at byte 3476: the DXF holds what salvage recovered.");
  EXPECT_TRUE(endsWith(read("out/LTYPE.dxf"), "\r\n  0\r\nENDSEC\r\n  0\r\nEOF"));
}

// -o NAME.dxf writes the one drawing's DXF under that name; "-" reads the drawing from standard
// input, its DXF to standard output or to -o NAME.dxf: the same bytes as the drawing's own.
TEST_F(Convert, WritesOneDrawingToANamedFileAndReadsStandardInput) {
  const MixedDrawing drawing = mixedDrawing(10);
  put("in/A.DWG", drawing.bytes);
  ASSERT_EQ(convert("", {"-l", "native", "-o", "ref", "in/A.DWG"}).exitCode, 0);
  const std::string dxf = read("ref/A.dxf");

  const ProgramRun named = convert("", {"-l", "native", "-o", "plans/first.DXF", "in/A.DWG"});
  EXPECT_EQ(named.exitCode, 0) << named.out;
  EXPECT_EQ(lines(named.out).front(), translatedLine("in/A.DWG", "plans/first.DXF", "Release 9", drawing));
  EXPECT_TRUE(read("plans/first.DXF") == dxf);

  const ProgramRun piped = run(MORVANE_CONVERT_BINARY, "", {"-l", "native", "-"}, drawing.bytes);
  EXPECT_EQ(piped.exitCode, 0) << piped.err;
  EXPECT_TRUE(piped.out == dxf);
  EXPECT_EQ(lines(piped.err).front(), translatedLine("-", "standard output", "Release 9", drawing));

  const ProgramRun toFile = run(MORVANE_CONVERT_BINARY, "", {"-l", "native", "-o", "piped.dxf", "-"}, drawing.bytes);
  EXPECT_EQ(toFile.exitCode, 0) << toFile.out;
  EXPECT_TRUE(read("piped.dxf") == dxf);

  const ProgramRun cut = run(MORVANE_CONVERT_BINARY, "", {"-"}, drawing.bytes.substr(0, 50));
  EXPECT_EQ(cut.exitCode, 1);
  EXPECT_TRUE(cut.err.starts_with("failed     -")) << cut.err;
}

// The reports come in input order, also when a later drawing is done long before an earlier one.
TEST_F(Convert, ReportsInInputOrder) {
  std::vector<std::string> expected;
  for (int i = 0; i < 12; ++i) {
    const MixedDrawing drawing = mixedDrawing(i == 0 ? 50000 : 10 + i, "AC1004", static_cast<std::uint32_t>(i));
    const std::string name = "many/D" + std::to_string(10 + i);
    put(name + ".DWG", drawing.bytes);
    expected.push_back(translatedLine(name + ".DWG", name + ".dxf", "Release 9", drawing));
  }
  expected.push_back("12 drawings: 12 translated, 0 with warnings, 0 failed, 0 refused, 0 skipped");
  const ProgramRun result = convert("", {"-l", "native", "-j", "4", "many"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(lines(result.out), expected);
}

TEST_F(Convert, ReportsADamagedDrawingAndTranslatesTheRest) {
  const MixedDrawing good = mixedDrawing(200);
  std::string damaged = mixedDrawing(200, "AC1004", 7).bytes;
  const std::size_t damagedAt = entitiesStart(damaged) + 0;
  damaged[damagedAt] = 5;  // a record of an unrecognised kind
  for (const char* name : {"A", "B", "D", "E"}) put(std::string("batch/") + name + ".DWG", good.bytes);
  put("batch/C.DWG", damaged);
  put("batch/F.DWG", good.bytes.substr(0, 50));
  put("partial/C.DWG", damaged);

  const ProgramRun result = convert("", {"-l", "native", "-j", "3", "batch"});
  EXPECT_EQ(result.exitCode, 1);
  const std::vector<std::string> report = lines(result.out);
  ASSERT_EQ(report.size(), 7u) << result.out;
  EXPECT_EQ(report[0], translatedLine("batch/A.DWG", "batch/A.dxf", "Release 9", good));
  EXPECT_EQ(report[1], translatedLine("batch/B.DWG", "batch/B.dxf", "Release 9", good));
  const std::string failedC = "failed     batch/C.DWG at offset " + std::to_string(damagedAt) + ": ";
  EXPECT_EQ(report[2].substr(0, failedC.size()), failedC);
  EXPECT_GT(report[2].size(), failedC.size()) << "the reason follows";
  EXPECT_EQ(report[3], translatedLine("batch/D.DWG", "batch/D.dxf", "Release 9", good));
  EXPECT_EQ(report[4], translatedLine("batch/E.DWG", "batch/E.dxf", "Release 9", good));
  EXPECT_EQ(report[5],
            "failed     batch/F.DWG: it is too short for a drawing: 50 bytes, fewer than the 120 of its prologue. The "
            "drawing is damaged: no DXF is kept.")
      << "the drawing's path stands once, and the line ends with what the failure means";
  EXPECT_EQ(report[6], "6 drawings: 4 translated, 0 with warnings, 2 failed, 0 refused, 0 skipped");
  EXPECT_EQ(names("batch"), (std::set<std::string>{"A.DWG", "A.dxf", "B.DWG", "B.dxf", "C.DWG", "D.DWG", "D.dxf",
                                                   "E.DWG", "E.dxf", "F.DWG"}))
      << "no DXF file of a failed drawing, and no temporary file, is left";

  const ProgramRun quiet = convert("", {"-l", "native", "-q", "batch"});
  EXPECT_EQ(quiet.exitCode, 1);
  EXPECT_EQ(lines(quiet.out), (std::vector<std::string>{report[2], report[5]}));

  // With --keep-partial the partial DXF is the one morvane leaves.
  ASSERT_EQ(morvane("partial", "C", "2").exitCode, 1);
  const std::string morvanePartial = read("partial/C.dxf");
  const ProgramRun kept = convert("", {"-l", "native", "--keep-partial", "batch/C.DWG"});
  EXPECT_EQ(kept.exitCode, 1);
  // The same line, with the partial DXF kept and what that means.
  const std::string damage = ". The drawing is damaged at byte " + std::to_string(damagedAt);
  const std::size_t cut = report[2].find(damage);
  ASSERT_NE(cut, std::string::npos) << report[2];
  const std::string where = report[2].substr(cut, report[2].find("): ", cut) + 3 - cut);
  EXPECT_EQ(report[2].substr(cut + where.size()), "no DXF is kept.");
  EXPECT_EQ(lines(kept.out).front(), report[2].substr(0, cut) + "; partial DXF kept in batch/C.dxf" + where +
                                         "the DXF holds what was translated before that point.");
  EXPECT_TRUE(endsWith(read("batch/C.dxf"), "\r\n  0\r\nENDSEC\r\n  0\r\nEOF"));
  EXPECT_TRUE(read("batch/C.dxf") == morvanePartial) << "the partial DXF differs from morvane's";
}

// One drawing and more jobs: its entity records are formatted on several threads, into the
// bytes, report line and partial DXF of one thread.
TEST_F(Convert, OneDrawingOnSeveralThreadsWritesWhatOneThreadWrites) {
  const MixedDrawing sound = mixedDrawing(9000, "AC1004", 3);
  // Record 5000 (far from the first stretches and the last) becomes one of an unrecognised kind.
  std::string damaged = sound.bytes;
  std::size_t damagedAt = entitiesStart(damaged);
  for (int record = 1; record < 5000; ++record)
    damagedAt += static_cast<unsigned char>(damaged[damagedAt + 2]) | static_cast<unsigned char>(damaged[damagedAt + 3])
                                                                          << 8;
  damaged[damagedAt] = 5;
  for (const char* jobs : {"1", "6"}) {
    put(std::string("j") + jobs + "/SOUND.DWG", sound.bytes);
    put(std::string("j") + jobs + "/DAMAGED.DWG", damaged);
  }
  const ProgramRun one = convert("", {"-l", "native", "-j", "1", "--keep-partial", "j1/SOUND.DWG"});
  const ProgramRun six = convert("", {"-l", "native", "-j", "6", "--keep-partial", "j6/SOUND.DWG"});
  EXPECT_EQ(one.exitCode, 0) << one.out << one.err;
  EXPECT_EQ(six.exitCode, 0) << six.out << six.err;
  EXPECT_EQ(lines(six.out).front(), translatedLine("j6/SOUND.DWG", "j6/SOUND.dxf", "Release 9", sound));
  EXPECT_TRUE(read("j6/SOUND.dxf") == read("j1/SOUND.dxf")) << "the DXF differs from one thread's";

  const ProgramRun oneDamaged = convert("j1", {"-l", "native", "-j", "1", "--keep-partial", "DAMAGED.DWG"});
  const ProgramRun sixDamaged = convert("j6", {"-l", "native", "-j", "6", "--keep-partial", "DAMAGED.DWG"});
  EXPECT_EQ(sixDamaged.exitCode, 1);
  EXPECT_EQ(lines(sixDamaged.out).front().rfind("failed     DAMAGED.DWG at offset " + std::to_string(damagedAt), 0), 0u)
      << sixDamaged.out;
  EXPECT_EQ(sixDamaged.out, oneDamaged.out);
  EXPECT_TRUE(read("j6/DAMAGED.dxf") == read("j1/DAMAGED.dxf")) << "the partial DXF differs from one thread's";
}

TEST_F(Convert, NoClobberSkipsDrawingsWhoseDxfExists) {
  const MixedDrawing drawing = mixedDrawing(10);
  put("dir/A.DWG", drawing.bytes);
  put("dir/B.DWG", drawing.bytes);
  put("dir/A.dxf", "earlier DXF");

  const ProgramRun skipping = convert("", {"-l", "native", "--no-clobber", "dir"});
  EXPECT_EQ(skipping.exitCode, 0);
  EXPECT_EQ(lines(skipping.out), (std::vector<std::string>{
                                     "skipped    dir/A.DWG: dir/A.dxf exists",
                                     translatedLine("dir/B.DWG", "dir/B.dxf", "Release 9", drawing),
                                     "2 drawings: 1 translated, 0 with warnings, 0 failed, 0 refused, 1 skipped",
                                 }));
  EXPECT_EQ(read("dir/A.dxf"), "earlier DXF");

  const ProgramRun replacing = convert("", {"dir"});
  EXPECT_EQ(replacing.exitCode, 0);
  EXPECT_TRUE(read("dir/A.dxf") == read("dir/B.dxf")) << "without --no-clobber the DXF file is replaced";
}

// Two drawings whose DXF files would have one name: the first is translated, the second fails.
TEST_F(Convert, NeverWritesOneDxfFileForTwoDrawings) {
  const MixedDrawing drawing = mixedDrawing(10);
  put("dir/A.DWG", drawing.bytes);
  put("dir/A.dwg", drawing.bytes);
  const ProgramRun result = convert("", {"-l", "native", "dir", "dir/A.DWG"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(lines(result.out), (std::vector<std::string>{
                                   translatedLine("dir/A.DWG", "dir/A.dxf", "Release 9", drawing),
                                   "failed     dir/A.dwg: its DXF file dir/A.dxf is already that of dir/A.DWG",
                                   "failed     dir/A.DWG: its DXF file dir/A.dxf is already that of dir/A.DWG",
                                   "3 drawings: 1 translated, 0 with warnings, 2 failed, 0 refused, 0 skipped",
                               }));
}

// A drawing named like its DXF file, alone or beside others, through any path to it, is not
// written over; one whose DXF file only shares its folder is translated.
TEST_F(Convert, NeverWritesADxfFileOverItsOwnDrawing) {
  const MixedDrawing drawing = mixedDrawing(10);
  // A file named explicitly is taken as a drawing whatever its extension. Replacing the extension
  // with .dxf gives its own name again, which is the case to be refused.
  put("dir/plan.dxf", drawing.bytes);
  put("dir/B.DWG", drawing.bytes);
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{"dir/plan.dxf"},
                                                    {"dir/./plan.dxf", "dir/B.DWG"},
                                                    {"-o", "dir", "dir/../dir/plan.dxf"}}) {
    const ProgramRun result = convert("", arguments);
    EXPECT_EQ(result.exitCode, 1);
    // The message shows the DXF path as derived from the argument, so "dir/./plan.dxf" keeps its
    // "./". The row with -o is told apart by its three arguments and expects the path below the
    // output folder; another row of three arguments would take that branch too.
    EXPECT_NE(result.out.find("its DXF file " + std::string(arguments.size() == 3 ? "dir/plan.dxf" : arguments[0]) +
                              " would replace the drawing itself"),
              std::string::npos)
        << result.out;
    EXPECT_TRUE(read("dir/plan.dxf") == drawing.bytes);
  }
}

TEST_F(Convert, UsageErrorsEndWithExitCode2) {
  put("dir/A.DWG", mixedDrawing(10).bytes);
  put("dir/B.DWG", mixedDrawing(10).bytes);
  const std::vector<std::vector<std::string>> commandLines = {
      {},
      {"-l", "13", "A.DWG"},
      {"--level"},
      {"-j", "0", "A.DWG"},
      {"--jobs=many", "A.DWG"},
      {"--frobnicate", "A.DWG"},
      {"-x", "A.DWG"},
      {"--quiet=yes", "A.DWG"},
      {"-o", "-", "A.DWG", "B.DWG"},
      {"-o", "-", "."},
      {"-o", "one.dxf", "."},
      {"-o", "one.dxf", "A.DWG", "B.DWG"},
      {"-o", "out", "-"},
      {"-o", "", "A.DWG"},
      {"-l", "9", "-l", "2.6", "A.DWG"},
      {"-j2", "--jobs", "3", "A.DWG"},
      {"-o", "x", "--output=y", "A.DWG"},
      {"--manifest", "a.jsonl", "--manifest=b.jsonl", "A.DWG"},
      {"-l", "12", "--shapes", "none", "A.DWG"},
      {"-l", "12", "--shapes", "A.DWG", "A.DWG"},
      {"-l", "12", "--shapes", "", "A.DWG"},
      {"--catalog", "B.DWG", "--manifest", "m.jsonl", "A.DWG"},  // no catalogue, checked before the manifest
      {"--catalog", "none/c.sqlite", "A.DWG"},
  };
  for (const std::vector<std::string>& arguments : commandLines) {
    std::string shown;
    for (const std::string& argument : arguments) shown += " " + argument;
    SCOPED_TRACE("morvane-convert" + shown);
    const ProgramRun result = convert("dir", arguments);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.rfind("morvane-convert: ", 0), 0u) << result.err;
    EXPECT_EQ(names("dir"), (std::set<std::string>{"A.DWG", "B.DWG"}));
  }
  const ProgramRun help = convert("dir", {"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.out.rfind("Usage: morvane-convert [options] PATH...\n", 0), 0u);
  EXPECT_EQ(convert("dir", {"--version"}).out, "morvane-convert " MORVANE_VERSION "\n");
}

}  // namespace
}  // namespace morvane
