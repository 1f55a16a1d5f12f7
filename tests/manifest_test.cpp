// The manifest's lines: every field of a translated drawing, of a refused one and of the
// summary, parsed back (nlohmann here, Python's json module for texts that are not UTF-8); and
// the writer: a process killed after its writes leaves every line complete, a file that cannot
// take a whole line is cut back to its complete lines and the error says why.
#include "archive/manifest.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/corpus.h"
#include "support/drawing_builder.h"
#include "support/python_check.h"
#include "support/scratch_directory.h"

namespace morvane {
namespace {

using nlohmann::json;

const Provenance kProvenance{"morvane-convert", "0.1.0", {"--manifest", "m.jsonl", "-o", "out", "DRAWINGS"}};

DrawingRecord translatedRecord() {
  DrawingRecord record;
  record.drawing = {"DRAWINGS/PUMP.DWG",
                    {2048, std::string(64, 'a'), "1989-03-14T10:30:00Z"},
                    "AC1004",
                    "Release 9",
                    "fmt/30",
                    {"2.6x", "Release 9"},
                    12};
  record.outcome = DrawingOutcomeKind::translated;
  record.levelWritten = "Release 9";
  record.entityRecords = 14;
  record.deletedRecords = 2;
  record.extraRecords = 1;
  record.jumpRecords = 2;
  record.dxf = DxfFile{"out/PUMP.dxf", {9000, std::string(64, 'b'), "2024-05-01T09:30:00Z"}, "fmt/73", false};
  DxfContents contents;
  contents.acadver = "AC1004";
  contents.extmin = DxfPoint{0, -0.5};
  contents.extmax = DxfPoint{12, 9};
  contents.limmax = DxfPoint{12, 9};
  contents.tableEntries = {{"LTYPE", {"CONTINUOUS"}}, {"LAYER", {"0", "PUMPS"}}, {"STYLE", {"STANDARD"}}, {"VIEW", {}}};
  contents.blockNames = {"VALVE", "*D0"};
  contents.entities = {{"INSERT", 2}, {"LINE", 9}, {"TEXT", 1}};
  contents.texts = {{"ATTDEF", "V1"}, {"TEXT", "Pump house 3"}};
  record.contents = contents;
  record.seconds = 0.25;
  record.verified = true;
  return record;
}

TEST(Manifest, EveryFieldOfATranslatedDrawing) {
  const std::string line = manifestLine(translatedRecord(), kProvenance, "2024-05-01T09:30:01Z", true);
  ASSERT_EQ(line.back(), '\n');
  ASSERT_EQ(line.find('\n'), line.size() - 1) << "one line";
  EXPECT_EQ(json::parse(line), json::parse(R"({
    "record": "drawing",
    "path": "DRAWINGS/PUMP.DWG", "path_bytes": null, "size": 2048,
    "sha256": "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
    "modified": "1989-03-14T10:30:00Z",
    "signature": "AC1004", "release": "Release 9", "levels_offered": ["2.6x", "Release 9"], "format": "fmt/30",
    "header_entity_count": 12, "untranslated": null,
    "outcome": "translated", "level_written": "Release 9", "entity_records": 14, "deleted_records": 2, "values_not_written": 0,
    "record_counts": {"entities_section": 14, "extra_section": 1, "deleted": 2, "jump": 2, "block_definitions": 0,
    "checksums_checked": 0, "checksums_failed": 0, "counted": 12,
                      "vertex_seqend": 0, "attrib": 0, "matches_header_count": true},
    "reason": null, "console_text": null, "meaning": null, "offset": null,
    "dxf": {"path": "out/PUMP.dxf", "path_bytes": null, "size": 9000,
            "sha256": "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
            "modified": "2024-05-01T09:30:00Z", "format": "fmt/73", "partial_kept": false},
    "entities": {"INSERT": 2, "LINE": 9, "TEXT": 1},
    "layers": 2, "linetypes": 1, "styles": 1, "views": 0, "blocks": 2, "layer_names": ["0", "PUMPS"],
    "extmin": [0.0, -0.5], "extmax": [12.0, 9.0], "limmin": null, "limmax": [12.0, 9.0],
    "texts": [{"kind": "ATTDEF", "value": "V1"}, {"kind": "TEXT", "value": "Pump house 3"}],
    "block_names": ["VALVE", "*D0"],
    "seconds": 0.25, "verified": true, "copy_of": null,
    "event": {"type": "migration", "tool": "morvane-convert", "version": "0.1.0",
              "options": ["--manifest", "m.jsonl", "-o", "out", "DRAWINGS"], "time": "2024-05-01T09:30:01Z",
              "format_in": "fmt/30", "format_out": "fmt/73"}
  })"));
  // Without --texts the line has neither texts nor block names.
  const json plain = json::parse(manifestLine(translatedRecord(), kProvenance, "2024-05-01T09:30:01Z", false));
  EXPECT_FALSE(plain.contains("texts"));
  EXPECT_FALSE(plain.contains("block_names"));
  EXPECT_EQ(plain["layer_names"], json::parse(R"(["0", "PUMPS"])"));
}

TEST(Manifest, ARefusedDrawingHasItsIdentityAndNullsForWhatItHasNot) {
  DrawingRecord record;
  record.drawing = {"OLD/R12.DWG", {512, std::string(64, 'c'), ""}, "AC1009", "Release 11 or 12", "", {}, 0};
  record.outcome = DrawingOutcomeKind::refused;
  record.reason = "This is a Release 11 or 12 drawing (AC1009): Morvane reads 2.6x and Release 9 drawings";
  record.consoleText = "\nThis is a Release 11 or 12 drawing (AC1009): Morvane reads 2.6x and Release 9 drawings";
  const json line = json::parse(manifestLine(record, kProvenance, "2024-05-01T09:30:01Z", true));
  for (const char* field : {"modified", "format", "level_written", "entity_records", "deleted_records",
                            "values_not_written", "offset", "dxf", "entities", "layers", "layer_names", "extmin",
                            "texts", "block_names", "verified", "copy_of", "record_counts"})
    EXPECT_TRUE(line.at(field).is_null()) << field;
  EXPECT_EQ(line["outcome"], "refused");
  EXPECT_EQ(line["signature"], "AC1009");
  EXPECT_EQ(line["release"], "Release 11 or 12");
  EXPECT_EQ(line["levels_offered"], json::array());
  EXPECT_EQ(line["header_entity_count"], 0);
  EXPECT_EQ(line["console_text"], record.consoleText);
  EXPECT_TRUE(line["event"]["format_in"].is_null());
  EXPECT_TRUE(line["event"]["format_out"].is_null());
}

TEST(Manifest, SummaryRepeatsTheCountsInTheirOrder) {
  const std::string line = manifestSummaryLine({{"drawings", 5}, {"translated", 3}, {"failed", 1}, {"skipped", 1}}, 1.5,
                                               kProvenance, "2024-05-01T09:31:00Z");
  EXPECT_EQ(line,
            R"({"record":"summary","drawings":5,"translated":3,"failed":1,"skipped":1,"seconds":1.5,)"
            R"("tool":"morvane-convert","version":"0.1.0","options":["--manifest","m.jsonl","-o","out","DRAWINGS"],)"
            R"("time":"2024-05-01T09:31:00Z"})"
            "\n");
}

// Names and texts of the file system and the drawing that are not UTF-8 give lines that a strict
// JSON reader loads, the bytes read as code page 437.
TEST(Manifest, BytesThatAreNotUtf8ParseInPython) {
  MORVANE_REQUIRE(test::pythonMissing(false));
  DrawingRecord record = translatedRecord();
  record.drawing.path = "DRAWINGS/\xff\x01.DWG";
  record.contents->texts = {{"TEXT", "Pumpenh\x84uschen \x1b[2J"}};
  record.contents->tableEntries["LAYER"] = {"R\x94HRE"};
  test::ScratchDirectory scratch;
  test::writeFile(scratch.file("m.jsonl"), manifestLine(record, kProvenance, "2024-05-01T09:30:01Z", true));
  const test::CommandResult python = test::runPython(
      "import base64, json, sys\n"
      "for line in open(sys.argv[1], 'rb'):\n"
      "    o = json.loads(line)\n"
      "    print(ascii(o['path']), ascii(o['texts'][0]['value']), ascii(o['layer_names']))\n"
      "    print(base64.b64decode(o['path_bytes']), o['dxf']['path_bytes'])\n",
      {scratch.file("m.jsonl")});
  EXPECT_EQ(python.exitCode, 0) << python.output;
  EXPECT_EQ(python.output,
            "'DRAWINGS/\\xa0\\x01.DWG' 'Pumpenh\\xe4uschen \\x1b[2J' ['R\\xf6HRE']\n"
            "b'DRAWINGS/\\xff\\x01.DWG' None\n")
      << "the path's bytes round-trip, so that a script opens the file";
}

// A Release 12 DXF holds its texts and names in Windows-1252, with \U+XXXX escapes.
TEST(Manifest, TextsOfAReleaseTwelveDxfInItsCodePage) {
  DrawingRecord record = translatedRecord();
  record.contents->codePage = "ANSI_1252";
  record.contents->texts = {{"TEXT", "Pumpenh\xe4uschen \\U+03A9"}};
  record.contents->tableEntries["LAYER"] = {"R\xd6HRE"};
  record.contents->blockNames = {"\\U+00C4"};
  const json line = json::parse(manifestLine(record, kProvenance, "2024-05-01T09:30:01Z", true));
  EXPECT_EQ(line["texts"][0]["value"], "Pumpenh\xc3\xa4uschen \xce\xa9");
  EXPECT_EQ(line["layer_names"], json::array({"R\xc3\x96HRE"}));
  EXPECT_EQ(line["block_names"], json::array({"\xc3\x84"}));
}

// Runs `writes` in a child process that then ends as `end` says (SIGKILL, or the exit code it
// returns); gives the child's wait status.
template <typename Writes>
int inChild(Writes writes) {
  const pid_t child = fork();
  if (child == 0) _exit(writes());
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

TEST(ManifestWriter, AKilledRunLeavesEveryLineItWroteComplete) {
  test::ScratchDirectory scratch;
  const std::string path = scratch.file("m.jsonl");
  const std::string line = manifestLine(translatedRecord(), kProvenance, "2024-05-01T09:30:01Z", true);
  const int status = inChild([&] {
    ManifestWriter writer(path);
    for (int i = 0; i < 100; ++i) writer.write(line);
    // No destructor, no flush at exit: what the lines left is on the disk already.
    raise(SIGKILL);
    return 0;
  });
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  std::string expected;
  for (int i = 0; i < 100; ++i) expected += line;
  EXPECT_EQ(test::readFile(path), expected);
}

TEST(ManifestWriter, AFileThatTakesNoWholeLineIsCutBackToItsCompleteLines) {
  test::ScratchDirectory scratch;
  const std::string path = scratch.file("m.jsonl");
  const std::string line = std::string(299, 'x') + "\n";
  // The file may grow to 1000 bytes: three lines, and a fourth that is cut after 100 bytes.
  const int status = inChild([&] {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1000, 1000};
    setrlimit(RLIMIT_FSIZE, &limit);
    ManifestWriter writer(path);
    for (int i = 0; i < 3; ++i) writer.write(line);
    try {
      writer.write(line);
    } catch (const ManifestError& error) {
      return std::string(error.what()) == "cannot write the manifest " + path + ": File too large" ? 0 : 2;
    }
    return 1;
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the line was written; 2: another message";
  EXPECT_EQ(test::readFile(path), line + line + line);
}

TEST(ManifestWriter, AFullDiskAndAFolderThatIsNotThereAreErrors) {
  ManifestWriter full("/dev/full");
  try {
    full.write("{}\n");
    ADD_FAILURE() << "written to /dev/full";
  } catch (const ManifestError& error) {
    EXPECT_STREQ(error.what(), "cannot write the manifest /dev/full: No space left on device");
  }
  test::ScratchDirectory scratch;
  try {
    ManifestWriter missing(scratch.file("none/m.jsonl"));
    ADD_FAILURE() << "created in a folder that is not there";
  } catch (const ManifestError& error) {
    EXPECT_EQ(error.what(),
              "cannot create the manifest " + scratch.file("none/m.jsonl") + ": No such file or directory");
  }
}

}  // namespace
}  // namespace morvane
