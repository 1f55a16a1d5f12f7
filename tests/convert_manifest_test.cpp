// morvane-convert's manifest, catalogue, self-check, --info, input lists and shards, run as a
// program: the corpus's manifest checked line by line against the DXF files and the catalogue
// by Python's json, hashlib and sqlite3; a run killed with SIGKILL; --info writing nothing; a
// DXF that holds other entities than translated; the shards of a list together as one run; and
// the GNU parallel recipe of scripts/ on the corpus against one plain run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "support/corpus.h"
#include "support/drawing_builder.h"
#include "support/mixed_drawing.h"
#include "support/program_folder.h"
#include "support/python_check.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::lines;
using test::ProgramRun;

// The manifest's lines as JSON, without the fields that differ from run to run: the times, the
// options given and the DXF file's modification time.
std::vector<json> comparableLines(const std::string& manifest) {
  std::vector<json> result;
  for (const std::string& line : lines(manifest)) {
    json record = json::parse(line);
    record.erase("seconds");
    record.erase("event");
    if (record.contains("dxf") && record["dxf"].is_object()) record["dxf"].erase("modified");
    result.push_back(record);
  }
  return result;
}

std::vector<json> drawingLines(const std::string& manifest) {
  std::vector<json> result = comparableLines(manifest);
  if (!result.empty() && result.back()["record"] == "summary") result.pop_back();
  return result;
}

// The copies marked in a manifest's drawing lines, taken out of them: each "copy_of" names a path
// of a line of the same SHA-256 that is no copy (which file of a drawing comes first depends on the
// order of the lines, which shards change). Gives each SHA-256's count of copies.
std::map<std::string, int> takeCopies(std::vector<json>& lines) {
  std::map<std::string, std::string> firsts;
  for (const json& line : lines)
    if (line["copy_of"].is_null() && line["sha256"].is_string()) firsts[line["sha256"]] = line["path"];
  std::map<std::string, int> copies;
  for (json& line : lines) {
    if (!line["copy_of"].is_null()) {
      EXPECT_EQ(line["copy_of"], firsts[line["sha256"]]) << line["path"];
      ++copies[line["sha256"]];
    }
    line.erase("copy_of");
  }
  return copies;
}

class ConvertManifest : public test::ProgramFolder {
 protected:
  std::string corpus() const { return test::corpusFolder().string(); }
  // The manifest of a run in the folder `base`.
  test::CommandResult checkManifest(const std::string& base, const std::string& manifest,
                                    const std::string& catalog = "") {
    std::vector<std::string> arguments = {path(base), path(manifest)};
    if (!catalog.empty()) arguments.push_back(path(catalog));
    return test::runPythonScript("manifest_check.py", arguments);
  }
};

TEST_F(ConvertManifest, TheCorpusManifestAgreesWithTheDxfFilesAndTheCatalogue) {
  MORVANE_REQUIRE(test::folderMissing(test::corpusFolder()));
  MORVANE_REQUIRE(test::pythonMissing(false));
  const ProgramRun run = convert("run", {"-q", "-r", "--verify", "--texts", "--manifest", "m.jsonl", "--catalog",
                                         "c.sqlite", "-o", "out", corpus()});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  const test::CommandResult check = checkManifest("run", "run/m.jsonl", "run/c.sqlite");
  EXPECT_EQ(check.exitCode, 0) << check.output;

  const std::vector<json> drawings = drawingLines(read("run/m.jsonl"));
  ASSERT_EQ(drawings.size(), test::drawingsBelow(test::corpusFolder()).size());
  std::size_t at = 0;
  for (const fs::path& drawing : test::drawingsBelow(test::corpusFolder())) {
    const json& line = drawings[at++];
    EXPECT_EQ(line["path"], drawing.string()) << "input order";
    EXPECT_EQ(line["verified"], true) << drawing;
  }
  // A title block's text is found by the full-text index.
  const test::CommandResult search = test::runPython(
      "import sqlite3, sys\n"
      "rows = sqlite3.connect(sys.argv[1]).execute(\"SELECT path FROM texts_fts WHERE texts_fts MATCH 'FOO'\")\n"
      "print(sorted(set(row[0] for row in rows)))\n",
      {path("run/c.sqlite")});
  EXPECT_NE(search.output.find("reference/r2.6_entities.dwg"), std::string::npos) << search.output;
  EXPECT_NE(search.output.find("reference/r9_entities.dwg"), std::string::npos) << search.output;

  // A second run over the same drawings updates their rows and adds none.
  const ProgramRun again = convert("run", {"-q", "-r", "--info", "--catalog", "c.sqlite", corpus()});
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(checkManifest("run", "run/m.jsonl", "run/c.sqlite").exitCode, 0);
}

TEST_F(ConvertManifest, InfoWritesNothingAndTellsTheReleaseOfEveryFile) {
  MORVANE_REQUIRE(test::pythonMissing(false));
  const test::MixedDrawing mixed = test::mixedDrawing(300);
  put("box/PLAN.DWG", mixed.bytes);
  put("box/R13.DWG", test::DrawingBuilder("AC1012").build());
  put("box/NOTES.DWG", "not a drawing at all" + std::string(2000, ' '));
  const ProgramRun written = convert("written", {"--manifest", "m.jsonl", "-o", "out", path("box/PLAN.DWG")});
  ASSERT_EQ(written.exitCode, 0) << written.err;

  const ProgramRun info = convert("info", {"--info", "--manifest", "m.jsonl", path("box")});
  EXPECT_EQ(info.exitCode, 1) << info.err;  // two files refused
  EXPECT_EQ(names("info"), (std::set<std::string>{"m.jsonl"}));
  EXPECT_EQ(names("box"), (std::set<std::string>{"NOTES.DWG", "PLAN.DWG", "R13.DWG"}));
  const std::vector<std::string> table = lines(info.out);
  ASSERT_EQ(table.size(), 8u) << info.out;  // with the summary and the line of the fonts not found
  EXPECT_EQ(table[0], "outcome                  release          records entities layers blocks  drawing");
  EXPECT_EQ(
      table[1].rfind(
          "refused                  -                      -        -      -      -  " + path("box/NOTES.DWG"), 0),
      0u)
      << table[1];
  EXPECT_EQ(table[2].rfind("    not a DWG drawing: its first bytes are \"not a \"", 0), 0u) << table[2];
  EXPECT_EQ(table[3].rfind("translated               Release 9      ", 0), 0u) << table[3];
  EXPECT_EQ(table[4],
            "refused                  Release 13             -        -      -      -  " + path("box/R13.DWG"));
  EXPECT_EQ(table[6], "3 drawings: 1 translated, 0 with warnings, 0 failed, 2 refused, 0 skipped");

  const std::vector<json> lines = drawingLines(read("info/m.jsonl"));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["signature"], "not a ");
  EXPECT_EQ(lines[2]["signature"], "AC1012");
  EXPECT_EQ(lines[2]["release"], "Release 13");
  EXPECT_EQ(lines[2]["outcome"], "refused");
  EXPECT_EQ(lines[2]["levels_offered"], json::array());
  // What the drawing holds is what its DXF file holds; only the DXF file is missing.
  json plan = lines[1], writtenPlan = drawingLines(read("written/m.jsonl"))[0];
  EXPECT_TRUE(plan["dxf"].is_null());
  writtenPlan.erase("dxf");
  plan.erase("dxf");
  EXPECT_EQ(plan, writtenPlan);
}

TEST_F(ConvertManifest, TheSelfCheckFailsADxfThatHoldsOtherEntitiesThanTranslated) {
  // A BLOCK record among the ENTITIES section's records is written as its point alone, without
  // an entity's head: the DXF file does not hold the entities that the run wrote.
  const test::Bytes line = test::Bytes().f64(0).f64(0).f64(1).f64(1);
  const std::string drawing = test::DrawingBuilder()
                                  .entities(test::Bytes()
                                                .raw(test::entityRecord(1, 0, 0, line))
                                                .raw(test::entityRecord(12, 0, 0, test::Bytes().f64(2).f64(3))))
                                  .build();
  put("d/ODD.DWG", drawing);
  const ProgramRun plain = convert("d", {"ODD.DWG"});
  EXPECT_EQ(plain.exitCode, 0) << plain.out;
  const std::string dxf = read("d/ODD.dxf");
  const ProgramRun checked = convert("d", {"--verify", "--manifest", "m.jsonl", "ODD.DWG"});
  EXPECT_EQ(checked.exitCode, 1);
  EXPECT_EQ(lines(checked.out).front().rfind("failed     ODD.DWG: the self-check failed: ", 0), 0u) << checked.out;
  EXPECT_NE(checked.out.find("; ODD.dxf stands as written"), std::string::npos) << checked.out;
  EXPECT_TRUE(read("d/ODD.dxf") == dxf) << "the DXF file stands as written";
  const json record = json::parse(lines(read("d/m.jsonl")).front());
  EXPECT_EQ(record["outcome"], "failed");
  EXPECT_EQ(record["verified"], false);
  EXPECT_EQ(record["dxf"]["path"], "ODD.dxf");
  EXPECT_EQ(record["level_written"], "Release 12");
}

TEST_F(ConvertManifest, ARunKilledWithSigkillLeavesEveryLineComplete) {
  MORVANE_REQUIRE(test::pythonMissing(false));
  const int drawings = 200;
  for (int i = 0; i < drawings; ++i)
    put("many/D" + std::to_string(1000 + i) + ".DWG", test::mixedDrawing(4000, "AC1004", i + 1).bytes);
  const std::string manifest = path("many/m.jsonl");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    execl(MORVANE_CONVERT_BINARY, "morvane-convert", "-j", "2", "--verify", "--manifest", manifest.c_str(), "-o",
          path("many/out").c_str(), path("many").c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // Killed once a few drawings are told, in the middle of the batch.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (lines(read("many/m.jsonl")).size() < 10 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the run ended before it was killed";

  const std::string text = read("many/m.jsonl");
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n') << "the last line is cut short";
  const std::vector<std::string> told = lines(text);
  EXPECT_LT(told.size(), drawings + 1u);
  for (const std::string& line : told) {
    const json record = json::parse(line, nullptr, false);
    ASSERT_FALSE(record.is_discarded()) << line;
    EXPECT_EQ(record["record"], "drawing");
    EXPECT_EQ(record["verified"], true);
  }
}

TEST_F(ConvertManifest, TheShardsOfAListTranslateEachDrawingOnceAsOneRunDoes) {
  // Names with a blank and a newline, given NUL-separated on standard input, and one that
  // does not exist.
  const std::vector<std::string> drawings = {"in/A B.DWG", "in/line\nbreak.DWG", "in/C.DWG", "in/D.dwg", "in/E.DWG"};
  std::string list;
  for (std::size_t i = 0; i < drawings.size(); ++i) {
    put(drawings[i], test::mixedDrawing(50 + 10 * i, "AC1004", static_cast<std::uint32_t>(i + 1)).bytes);
    list += path(drawings[i]) + '\0';
  }
  list += path("in/MISSING.DWG") + '\0';
  const auto runList = [&](const std::string& folder, std::vector<std::string> options) {
    options.insert(options.end(), {"--files-from", "-", "-0", "--verify", "-q", "-o", path("out-" + folder)});
    return run(MORVANE_CONVERT_BINARY, folder, options, list);
  };
  const ProgramRun whole = runList("whole", {"--manifest", "m.jsonl"});
  EXPECT_EQ(whole.exitCode, 1) << whole.out;  // the missing drawing
  const std::vector<json> expected = drawingLines(read("whole/m.jsonl"));
  ASSERT_EQ(expected.size(), 6u);

  std::vector<json> union_;
  for (int k = 1; k <= 3; ++k) {
    const std::string part = std::to_string(k);
    runList("shards", {"--shard", part + "/3", "--manifest", "m-" + part + ".jsonl"});
    const std::vector<json> lines = drawingLines(read("shards/m-" + part + ".jsonl"));
    EXPECT_EQ(lines.size(), 2u) << "part " << k;
    union_.insert(union_.end(), lines.begin(), lines.end());
  }
  const auto byPath = [](const json& a, const json& b) { return a["path"] < b["path"]; };
  std::vector<json> sortedExpected = expected;
  std::sort(sortedExpected.begin(), sortedExpected.end(), byPath);
  std::sort(union_.begin(), union_.end(), byPath);
  ASSERT_EQ(union_.size(), sortedExpected.size());
  for (std::size_t i = 0; i < union_.size(); ++i) {
    json shard = union_[i], one = sortedExpected[i];
    if (shard["dxf"].is_object()) {
      EXPECT_EQ(shard["dxf"]["path"].get<std::string>().replace(0, path("out-shards").size(), ""),
                one["dxf"]["path"].get<std::string>().replace(0, path("out-whole").size(), ""));
      shard.erase("dxf");
      one.erase("dxf");
    }
    EXPECT_EQ(shard, one);
  }
  for (const std::string& drawing : drawings) {
    const std::string dxf = fs::path(drawing).stem().string() + ".dxf";
    EXPECT_TRUE(read("out-shards/" + dxf) == read("out-whole/" + dxf)) << dxf;
  }
}

// Two floppies holding one drawing: the second file's line names the first as its original, the
// summary counts the copy; a drawing named twice is no copy of itself.
TEST_F(ConvertManifest, MarksTheCopiesOfADrawingAndCountsThem) {
  const std::string drawing = test::mixedDrawing(8).bytes;
  put("run/box1/PLAN.DWG", drawing);
  put("run/box2/PLAN.DWG", drawing);
  put("run/box2/ROOF.DWG", test::mixedDrawing(9).bytes);
  const ProgramRun result = convert("run", {"--info", "--manifest", "m.jsonl", "box1", "box2", "box1/PLAN.DWG"});
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  const std::vector<std::string> manifest = lines(read("run/m.jsonl"));
  ASSERT_EQ(manifest.size(), 5u) << read("run/m.jsonl");  // four drawings and the summary
  std::vector<std::string> copies;
  for (std::size_t i = 0; i < 4; ++i) copies.push_back(json::parse(manifest[i])["copy_of"].dump());
  EXPECT_EQ(copies, (std::vector<std::string>{"null", "\"box1/PLAN.DWG\"", "null", "null"}));
  EXPECT_EQ(json::parse(manifest[4])["copies"], 1);
}

// A Release 2.10 drawing's prologue stores its entity count as 2.6x's does, and its records make
// it up (a REPEAT and an ENDREP record among them).
TEST_F(ConvertManifest, Release210RecordsMakeUpTheHeadersEntityCount) {
  MORVANE_REQUIRE(test::folderMissing(test::releasesFolder("ac2_10")));
  const ProgramRun run =
      convert("", {"-q", "--info", "--manifest", "m.jsonl", test::releasesFolder("ac2_10").string()});
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  std::size_t drawings = 0;
  for (const json& line : drawingLines(read("m.jsonl"))) {
    ++drawings;
    const std::string name = fs::path(line["path"].get<std::string>()).filename().string();
    SCOPED_TRACE(name);
    EXPECT_EQ(line["release"], "Release 2.10");
    EXPECT_EQ(line["outcome"], "translated");
    EXPECT_EQ(line["record_counts"]["matches_header_count"], true);
    EXPECT_EQ(line["record_counts"]["counted"], line["header_entity_count"]);
  }
  EXPECT_EQ(drawings, 179u);
}

// What the drawing's own entity count (the header's, "Acad says N entities") counts, over the
// corpus: the ENTITIES section's records, deleted ones too but not the jump records, and the
// records of the block definitions, their BLOCK and ENDBLK records too. It holds for every
// drawing but the two whose block table names fewer blocks than the file defines (its count or
// its entry size changed): the records of the definition that no entry names are in the header's
// count, and no walk meets them.
TEST_F(ConvertManifest, TheRecordsMakeUpTheHeadersEntityCount) {
  MORVANE_REQUIRE(test::folderMissing(test::corpusFolder()));
  const ProgramRun run = convert("", {"-q", "--info", "-l", "native", "-r", "--manifest", "m.jsonl", corpus()});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  const std::map<std::string, std::pair<int, int>> exceptions = {// counted, the header's count
                                                                 {"header__table_block_item_size__BLOCK2.DWG", {4, 6}},
                                                                 {"header__table_block_items__BLOCK2.DWG", {4, 6}}};
  std::size_t drawings = 0;
  for (const json& line : drawingLines(read("m.jsonl"))) {
    ++drawings;
    const std::string name = fs::path(line["path"].get<std::string>()).filename().string();
    const json& counts = line["record_counts"];
    SCOPED_TRACE(name + ": " + counts.dump());
    EXPECT_EQ(counts["counted"], counts["entities_section"].get<int>() - counts["jump"].get<int>() +
                                     counts["block_definitions"].get<int>());
    const auto exception = exceptions.find(name);
    if (exception == exceptions.end()) {
      EXPECT_EQ(counts["matches_header_count"], true);
      EXPECT_EQ(counts["counted"], line["header_entity_count"]);
    } else {
      EXPECT_EQ(counts["matches_header_count"], false);
      EXPECT_EQ(counts["counted"], exception->second.first);
      EXPECT_EQ(line["header_entity_count"], exception->second.second);
    }
  }
  EXPECT_EQ(drawings, test::drawingsBelow(test::corpusFolder()).size());
  // r9_entities.dwg: 30 records of its ENTITIES section (2 of them deleted, 2 jumps, 2 in the extra
  // entity section: an entity and the jump back) and 17 of its
  // block definitions make the 45 of its header; its DXF holds 26 entities, 9 of them VERTEX,
  // SEQEND and ATTRIB.
  const json r9 = drawingLines(read("m.jsonl")).back();
  ASSERT_EQ(fs::path(r9["path"].get<std::string>()).filename(), "r9_entities.dwg");
  EXPECT_EQ(r9["record_counts"], json::parse(R"({"entities_section": 30, "extra_section": 2, "deleted": 2, "jump": 2,
    "block_definitions": 17, "checksums_checked": 0, "checksums_failed": 0, "counted": 45, "vertex_seqend": 9, "attrib": 1, "matches_header_count": true})"));
}

TEST_F(ConvertManifest, PreserveTimeGivesEachDxfItsDrawingsTime) {
  put("t/OLD.DWG", test::mixedDrawing(20).bytes);
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 30);
  fs::last_write_time(path("t/OLD.DWG"), old);
  ASSERT_EQ(convert("t", {"--preserve-time", "--manifest", "m.jsonl", "OLD.DWG"}).exitCode, 0);
  EXPECT_EQ(fs::last_write_time(path("t/OLD.dxf")), old);
  const json record = json::parse(lines(read("t/m.jsonl")).front());
  EXPECT_EQ(record["dxf"]["modified"], record["modified"]);
}

// The GNU parallel recipe (Debian: parallel) with four shards on the corpus writes the DXF
// files of one plain run, and its merged manifest holds the plain run's lines.
TEST_F(ConvertManifest, TheGnuParallelRecipeEqualsOnePlainRun) {
  MORVANE_REQUIRE(test::folderMissing(test::corpusFolder()));
  MORVANE_REQUIRE(test::pythonMissing(false));
  MORVANE_REQUIRE(test::runCommand("command -v parallel >/dev/null").exitCode == 0
                      ? ""
                      : "GNU parallel is not installed (Debian: parallel)");
  const ProgramRun plain = convert("plain", {"-q", "-r", "--manifest", "m.jsonl", "-o", "out", corpus()});
  ASSERT_EQ(plain.exitCode, 0) << plain.out;
  const fs::path scripts = fs::path(__FILE__).parent_path().parent_path() / "scripts";
  const test::CommandResult recipe =
      test::runCommand("cd " + test::shellQuoted(path("")) +
                       " && PATH=" + test::shellQuoted(fs::path(MORVANE_CONVERT_BINARY).parent_path().string()) +
                       ":$PATH " + test::shellQuoted((scripts / "convert-parallel.sh").string()) + " -n 4 " +
                       test::shellQuoted(corpus()) + " shards 2>&1");
  ASSERT_EQ(recipe.exitCode, 0) << recipe.output;
  const test::CommandResult same =
      test::runCommand("diff -r " + test::shellQuoted(path("plain/out")) + " " + test::shellQuoted(path("shards")) +
                       " -x parts -x manifest.jsonl -x catalog.sqlite");
  EXPECT_EQ(same.exitCode, 0) << same.output;

  std::vector<json> expected = drawingLines(read("plain/m.jsonl"));
  std::vector<json> merged = drawingLines(read("shards/manifest.jsonl"));
  for (json& line : expected) line["dxf"]["path"] = line["dxf"]["path"].get<std::string>().substr(4);  // "out/"
  for (json& line : merged) line["dxf"]["path"] = line["dxf"]["path"].get<std::string>().substr(7);    // "shards/"
  const auto byPath = [](const json& a, const json& b) { return a["path"] < b["path"]; };
  std::sort(expected.begin(), expected.end(), byPath);
  std::sort(merged.begin(), merged.end(), byPath);
  EXPECT_EQ(takeCopies(merged), takeCopies(expected));
  EXPECT_EQ(merged, expected);
  const json summary = json::parse(lines(read("shards/manifest.jsonl")).back());
  EXPECT_EQ(summary["drawings"], expected.size());
  EXPECT_EQ(summary["parts"].size(), 4u);
  EXPECT_EQ(checkManifest("", "shards/manifest.jsonl", "shards/catalog.sqlite").exitCode, 0);
}

// The Slurm recipe on a single-node Slurm of this machine that tests/slurm_recipe_check.sh
// starts and stops: the array's DXF files and merged manifest are those of one plain run. Where
// the cluster cannot start (slurmd needs root), the check says why and the test skips.
TEST_F(ConvertManifest, TheSlurmRecipeEqualsOnePlainRun) {
  MORVANE_REQUIRE(test::folderMissing(test::corpusFolder()));
  MORVANE_REQUIRE(test::pythonMissing(false));
  const fs::path check = fs::path(__FILE__).parent_path() / "slurm_recipe_check.sh";
  const test::CommandResult result =
      test::runCommand("bash " + test::shellQuoted(check.string()) + " " +
                       test::shellQuoted(fs::path(MORVANE_CONVERT_BINARY).parent_path().string()) + " " +
                       test::shellQuoted(corpus()) + " " + test::shellQuoted(path("slurm")) + " 2>&1");
  MORVANE_REQUIRE(result.exitCode == 77 ? result.output : "");
  if (result.exitCode == 78) GTEST_SKIP() << result.output;
  EXPECT_EQ(result.exitCode, 0) << result.output;
}

}  // namespace
}  // namespace morvane

namespace morvane {
namespace {

// --index writes index.html in the output folder from the batch's manifest (a temporary one when
// none is asked for), with the pictures it implies; a later batch adds its drawings.
TEST_F(ConvertManifest, IndexOfTheOutputFolderGrowsWithEachBatch) {
  put("A.DWG", test::mixedDrawing(5).bytes);
  put("B.DWG", test::mixedDrawing(6).bytes);
  const ProgramRun first = convert("", {"--index", "-o", "out", "A.DWG"});
  EXPECT_EQ(first.exitCode, 0) << first.out << first.err;
  EXPECT_TRUE(exists("out/A.svg")) << "--index draws the pictures";
  EXPECT_NE(read("out/index.html").find("<h1>1 drawing"), std::string::npos) << read("out/index.html");
  const ProgramRun second = convert("", {"--index", "--manifest", "second.jsonl", "-o", "out", "B.DWG"});
  EXPECT_EQ(second.exitCode, 0) << second.out << second.err;
  const std::string page = read("out/index.html");
  EXPECT_NE(page.find("<h1>2 drawings"), std::string::npos) << page;
  EXPECT_NE(page.find(">A.DWG</a>"), std::string::npos);
  EXPECT_NE(page.find(">B.DWG</a>"), std::string::npos);
  EXPECT_TRUE(exists("second.jsonl")) << "the manifest asked for stays";
  EXPECT_EQ(convert("", {"--index", "A.DWG"}).exitCode, 2) << "--index needs -o DIR";
}

// The reference drawing and a copy with one byte of its first entity record changed: the
// manifest counts the checksums checked (the header, 3 BLOCK, 2 LAYER, 2 STYLE, 1 LTYPE, 2 VPORT
// and 1 APPID entries, the 21 records of the ENTITIES section, 2 of them deleted, the 16 of the
// block definitions, and the auxiliary header) and failed, and --verify fails the copy.
TEST_F(ConvertManifest, Release11ChecksumsInTheManifestAndTheSelfCheck) {
  const std::filesystem::path reference = test::releasesFolder("reference");
  MORVANE_REQUIRE(test::folderMissing(reference));
  std::string drawing = test::readFile((reference / "r11_entities-2d.dwg").string());
  put("SOUND.DWG", drawing);
  drawing[1743 + 12] = static_cast<char>(drawing[1743 + 12] ^ 0x01);
  put("CHANGED.DWG", drawing);
  const ProgramRun result = convert("", {"--verify", "--manifest", "m.jsonl", "-o", "out", "SOUND.DWG", "CHANGED.DWG"});
  EXPECT_EQ(result.exitCode, 1);
  const std::vector<std::string> report = lines(result.out);
  EXPECT_EQ(report[1],
            "failed     CHANGED.DWG: the self-check failed: 1 of the drawing's 50 checksums do not match their bytes; "
            "out/CHANGED.dxf stands as written");
  std::map<std::string, std::pair<int, int>> counts;
  for (const json& record : drawingLines(read("m.jsonl")))
    counts[record["path"]] = {record["record_counts"]["checksums_checked"],
                              record["record_counts"]["checksums_failed"]};
  EXPECT_EQ(counts["SOUND.DWG"], std::make_pair(50, 0));
  EXPECT_EQ(counts["CHANGED.DWG"], std::make_pair(50, 1));
}

}  // namespace
}  // namespace morvane
