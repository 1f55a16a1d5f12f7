// The SQLite catalogue, read back with Python's sqlite3 module: rows of files, drawings, texts and
// names, the full-text search, a drawing seen again, the copies of a drawing, the batches a killed
// run leaves, the documented merge of two catalogues (scripts/merge_catalog.sql, run by the sqlite3
// shell), the upgrade of a catalogue of layout 1, and files that are no catalogue, left as they
// were.
#include "archive/catalog.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/corpus.h"
#include "support/drawing_builder.h"
#include "support/python_check.h"
#include "support/scratch_directory.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;

// Builds small SQLite catalogues through Catalog in a scratch directory and compares what an
// independent reader gets from them with literal text. A test makes drawings with record(), stores
// them with put(), and query() then turns the result of several statements into one string, so row
// order and empty results are compared too. Writers that are done go out of scope before another
// program opens the file; where a catalogue stays open, commit() comes before the query. The same
// fixed time goes into each put().
const char* const kTime = "2024-05-01T09:30:00Z";

// A translated drawing whose SHA-256 is `letter` 64 times, with `texts` as its TEXT values.
DrawingRecord record(char letter, const std::string& path, std::vector<std::string> texts) {
  DrawingRecord record;
  record.drawing = {path,     {100, std::string(64, letter), "1989-03-14T10:30:00Z"},
                    "AC1004", "Release 9",
                    "fmt/30", {"2.6x", "Release 9"},
                    3};
  record.outcome = DrawingOutcomeKind::translated;
  record.levelWritten = "Release 9";
  record.entityRecords = 3;
  record.dxf = DxfFile{path + ".dxf", {900, std::string(64, 'f'), kTime}, "fmt/73", false};
  DxfContents contents;
  // These names become rows of texts as well: two layers and one block, but no linetype. A record
  // with one TEXT value therefore gives 4 rows, which the counts below rest on.
  contents.tableEntries = {{"LAYER", {"0", "PUMPS"}}, {"LTYPE", {"CONTINUOUS"}}};
  contents.blockNames = {"VALVE"};
  contents.entities = {{"LINE", 2}, {"TEXT", static_cast<std::int64_t>(texts.size())}};
  for (std::string& text : texts) contents.texts.push_back({"TEXT", std::move(text)});
  contents.extmin = DxfPoint{0, 0};
  contents.extmax = DxfPoint{10, 5};
  record.contents = contents;
  return record;
}

// Runs `queries` (one SQL statement a line) on the catalogue at `path` with Python's sqlite3
// module; prints each row of each, its values joined by "|", and a line "--" after each query.
std::string query(const std::string& path, const std::string& queries) {
  // A statement must fit on one line, because splitlines() cuts the argument there. The script
  // never commits: the sqlite3 module opens a transaction before an INSERT but not before CREATE
  // TABLE, so only the latter stays in the file.
  const test::CommandResult python = test::runPython(
      "import sqlite3, sys\n"
      "c = sqlite3.connect(sys.argv[1])\n"
      "for q in sys.argv[2].splitlines():\n"
      "    for row in c.execute(q): print('|'.join(str(v) for v in row))\n"
      "    print('--')\n",
      {path, queries});
  // A failing statement ends Python with a traceback and a nonzero exit code. This is EXPECT
  // because ASSERT cannot be used in a function that returns a value.
  EXPECT_EQ(python.exitCode, 0) << python.output;
  return python.output;
}

class CatalogTest : public ::testing::Test {
 protected:
  // An empty reason lets the test go on; without Python no expectation here could be checked.
  void SetUp() override { MORVANE_REQUIRE(test::pythonMissing(false)); }
  test::ScratchDirectory scratch;
};

// Two drawings of the same layers and block give 2 x 2 LAYER, 2 x 1 BLOCK and 2 + 1 TEXT rows.
// 'pump' finds one text only: PUMPS is another word, and the path A/PUMP.DWG is returned but not
// searched. 'valve' finds A/PUMP.DWG through its block name VALVE.
TEST_F(CatalogTest, RowsOfDrawingsTextsAndNamesAndTheirSearch) {
  const std::string path = scratch.file("c.sqlite");
  {
    Catalog catalog(path);
    catalog.put(record('a', "A/PUMP.DWG", {"Pump house 3", "Scale 1:50"}), kTime);
    catalog.put(record('b', "B/VALVE.DWG", {"Valve chamber"}), kTime);
    // A record with a path but no contents adds no row, so the count of drawings stays 2.
    DrawingRecord unread;
    unread.drawing.path = "GONE.DWG";
    catalog.put(unread, kTime);
    catalog.commit();
  }
  EXPECT_EQ(query(path,
                  "SELECT count(*) FROM drawings\n"
                  "SELECT kind, count(*) FROM texts GROUP BY kind ORDER BY kind\n"
                  "SELECT name FROM layers WHERE sha256 = '" +
                      std::string(64, 'a') +
                      "'\n"
                      "SELECT path, kind, value FROM texts_fts WHERE texts_fts MATCH 'pump'\n"
                      "SELECT DISTINCT path FROM texts_fts WHERE texts_fts MATCH 'valve' ORDER BY path\n"
                      "SELECT path, outcome, level_written, entities, layers, linetypes, blocks, extmax_x, dxf_format "
                      "FROM drawings ORDER BY path"),
            "2\n--\n"
            "BLOCK|2\nLAYER|4\nTEXT|3\n--\n"
            "0\nPUMPS\n--\n"
            "A/PUMP.DWG|TEXT|Pump house 3\n--\n"
            "A/PUMP.DWG\nB/VALVE.DWG\n--\n"
            "A/PUMP.DWG|translated|Release 9|{\"LINE\":2,\"TEXT\":2}|2|1|1|10.0|fmt/73\n"
            "B/VALVE.DWG|translated|Release 9|{\"LINE\":2,\"TEXT\":1}|2|1|1|10.0|fmt/73\n--\n");
}

// Every file is a row of files, a copy (the same SHA-256 at another path) too, and one not read
// without its SHA-256; the drawing is one row of drawings.
TEST_F(CatalogTest, EveryFileIsARowOfFilesAndCopiesAreFilesOfOneDrawing) {
  const std::string path = scratch.file("c.sqlite");
  {
    Catalog catalog(path);
    catalog.put(record('a', "box1/PUMP.DWG", {"Pump house"}), kTime);
    catalog.put(record('a', "box2/PUMP.DWG", {"Pump house"}), kTime);
    catalog.put(record('b', "box2/VALVE.DWG", {"Valve"}), kTime);
    DrawingRecord unread;
    unread.drawing.path = "box3/GONE.DWG";
    unread.reason = "it cannot be opened: No such file or directory";
    catalog.put(unread, kTime);
    catalog.commit();
  }
  EXPECT_EQ(query(path, "SELECT path, size, modified, sha256 IS NULL, outcome, dxf_path, dxf_sha256 = '" +
                            std::string(64, 'f') +
                            "' FROM files ORDER BY path\n"
                            "SELECT path FROM files WHERE sha256 = '" +
                            std::string(64, 'a') +
                            "' ORDER BY path\n"
                            "SELECT count(*), count(DISTINCT sha256) FROM drawings\n"
                            "SELECT count(*) FROM texts WHERE kind = 'TEXT'"),
            "box1/PUMP.DWG|100|1989-03-14T10:30:00Z|0|translated|box1/PUMP.DWG.dxf|1\n"
            "box2/PUMP.DWG|100|1989-03-14T10:30:00Z|0|translated|box2/PUMP.DWG.dxf|1\n"
            "box2/VALVE.DWG|100|1989-03-14T10:30:00Z|0|translated|box2/VALVE.DWG.dxf|1\n"
            "box3/GONE.DWG|None|None|1|failed|None|None\n--\n"
            "box1/PUMP.DWG\nbox2/PUMP.DWG\n--\n"
            "2|2\n--\n"
            "2\n--\n");
}

// A catalogue of layout 1 (no table of files) is upgraded in one transaction: its drawings' paths
// become its files, and it takes the files of the run. One whose upgrade fails (here a table files
// of its own) is refused with the reason and left as it was.
TEST_F(CatalogTest, ACatalogueOfLayoutOneIsUpgradedOrRefusedUnchanged) {
  const std::string path = scratch.file("old.sqlite"), clashing = scratch.file("clashing.sqlite");
  for (const std::string& catalogue : {path, clashing}) {
    {
      Catalog catalog(catalogue);
      catalog.put(record('a', "OLD/PUMP.DWG", {"Pump house"}), kTime);
      catalog.commit();
    }
    query(catalogue, "DROP TABLE files\nPRAGMA user_version = 1");
  }
  query(clashing, "CREATE TABLE files (note TEXT)");
  {
    Catalog catalog(path);
    catalog.put(record('a', "NEW/PUMP.DWG", {"Pump house"}), kTime);
    catalog.commit();
  }
  EXPECT_EQ(query(path,
                  "PRAGMA user_version\n"
                  "SELECT path, outcome FROM files ORDER BY path\n"
                  "SELECT path FROM drawings"),
            "2\n--\nNEW/PUMP.DWG|translated\nOLD/PUMP.DWG|translated\n--\nNEW/PUMP.DWG\n--\n");

  const std::string before = test::readFile(clashing);
  try {
    Catalog catalog(clashing);
    ADD_FAILURE() << "a catalogue whose upgrade fails is opened";
  } catch (const CatalogError& error) {
    EXPECT_EQ(error.what(), "cannot upgrade the catalogue " + clashing +
                                " from layout 1 to layout 2: table files already exists; it is left as it was");
  }
  EXPECT_EQ(test::readFile(clashing), before);
  EXPECT_EQ(query(clashing, "PRAGMA user_version\nSELECT count(*) FROM drawings"), "1\n--\n1\n--\n");
}

// The corpus with a copied folder beside it: one row of files for each drawing, the copies too,
// and the files of one SHA-256 list every copy.
TEST_F(CatalogTest, TheCorpusAndACopiedFolderHaveARowOfFilesForEachDrawing) {
  const fs::path corpus = test::corpusFolder();
  MORVANE_REQUIRE(test::folderMissing(corpus));
  fs::copy(test::corpusFolder("reference"), scratch.file("copy"), fs::copy_options::recursive);
  const std::string catalogue = scratch.file("c.sqlite");
  const test::CommandResult run = test::runCommand(
      test::shellQuoted(MORVANE_CONVERT_BINARY) + " -q --info --catalog " + test::shellQuoted(catalogue) + " -r " +
      test::shellQuoted(corpus.string()) + " " + test::shellQuoted(scratch.file("copy")) + " >/dev/null 2>&1");
  ASSERT_NE(run.exitCode, 2);
  const std::size_t drawings = test::drawingsBelow(corpus).size() + test::drawingsBelow(scratch.file("copy")).size();
  EXPECT_EQ(query(catalogue, "SELECT count(*) FROM files"), std::to_string(drawings) + "\n--\n");
  const std::string copy = scratch.file("copy/r9_entities.dwg");
  EXPECT_EQ(query(catalogue, "SELECT path FROM files WHERE sha256 = (SELECT sha256 FROM files WHERE path = '" + copy +
                                 "') ORDER BY path = '" + copy + "'"),
            (corpus / "reference" / "r9_entities.dwg").string() + "\n" + copy + "\n--\n");
}

// Both records have the hash of 'a', so they are one drawing under two paths. The catalogue is
// reopened for each, as in two separate runs. The search for 'house' must come back empty: the old
// text has to leave the index as well as the table. A failed integrity-check raises an error, a
// passed one prints no row.
TEST_F(CatalogTest, ADrawingSeenAgainReplacesItsRows) {
  const std::string path = scratch.file("c.sqlite");
  for (const DrawingRecord& seen :
       {record('a', "OLD/PUMP.DWG", {"Pump house 3"}), record('a', "NEW/PUMP.DWG", {"Pumping station"})}) {
    Catalog catalog(path);
    catalog.put(seen, kTime);
    catalog.commit();
  }
  EXPECT_EQ(query(path,
                  "SELECT path FROM drawings\n"
                  "SELECT value FROM texts WHERE kind = 'TEXT'\n"
                  "SELECT path, value FROM texts_fts WHERE texts_fts MATCH 'house'\n"
                  "SELECT path, value FROM texts_fts WHERE texts_fts MATCH 'station'\n"
                  "INSERT INTO texts_fts (texts_fts) VALUES ('integrity-check')"),
            "NEW/PUMP.DWG\n--\nPumping station\n--\n--\nNEW/PUMP.DWG|Pumping station\n--\n--\n");
}

// A row of a drawing that a run translated is not replaced by that of a run that did not (it
// failed, was skipped or interrupted): the texts stay too. A translation replaces any row.
TEST_F(CatalogTest, ARowOfATranslationIsReplacedOnlyByATranslation) {
  const std::string path = scratch.file("c.sqlite");
  DrawingRecord failed = record('a', "B/PUMP.DWG", {});
  failed.outcome = DrawingOutcomeKind::failed;
  failed.levelWritten.clear();
  failed.contents.reset();
  failed.reason = "its DXF file B/PUMP.dxf is the file written for A/PUMP.DWG";
  DrawingRecord skipped = record('a', "C/PUMP.DWG", {});
  skipped.outcome = DrawingOutcomeKind::skipped;
  for (const DrawingRecord& seen : {record('a', "A/PUMP.DWG", {"Pump house 3"}), failed, skipped}) {
    Catalog catalog(path);
    catalog.put(seen, kTime);
    catalog.commit();
  }
  const std::string kept = "A/PUMP.DWG|translated|None\n--\nPump house 3\n--\n";
  EXPECT_EQ(query(path, "SELECT path, outcome, reason FROM drawings\nSELECT value FROM texts WHERE kind = 'TEXT'"),
            kept);
  Catalog catalog(path);
  catalog.put(record('b', "B/VALVE.DWG", {}), kTime);
  catalog.put(failed, kTime);  // in one transaction with another drawing
  catalog.put(record('a', "D/PUMP.DWG", {"Pumping station"}), kTime);
  catalog.commit();
  EXPECT_EQ(
      query(path, "SELECT path, outcome FROM drawings ORDER BY path\nSELECT value FROM texts WHERE kind = 'TEXT'"),
      "B/VALVE.DWG|translated\nD/PUMP.DWG|translated\n--\nPumping station\n--\n");
}

// A path whose bytes are no UTF-8 is kept as those bytes (a BLOB), which open the file.
TEST_F(CatalogTest, APathThatIsNoUtf8IsKeptAsItsBytes) {
  const std::string path = scratch.file("c.sqlite");
  Catalog catalog(path);
  catalog.put(record('a', "IN/\xff\x84.DWG", {"pump"}), kTime);
  catalog.put(record('b', "IN/caf\xc3\xa9.DWG", {"valve"}), kTime);
  catalog.commit();
  EXPECT_EQ(query(path,
                  "SELECT typeof(path), hex(path) FROM drawings ORDER BY sha256\n"
                  "SELECT typeof(path), hex(path) FROM files ORDER BY sha256"),
            "blob|494E2FFF842E445747\ntext|494E2F636166C3A92E445747\n--\n"
            "blob|494E2FFF842E445747\ntext|494E2F636166C3A92E445747\n--\n");
}

// Runs that open one new catalogue at once: the layout is made once, and each run's rows go in.
TEST_F(CatalogTest, RunsSideBySideShareANewCatalogue) {
  const std::string path = scratch.file("c.sqlite");
  std::vector<pid_t> children;
  for (const char letter : {'a', 'b', 'c', 'd', 'e', 'f'}) {
    const pid_t child = fork();
    if (child == 0) {
      try {
        Catalog catalog(path, 1);
        for (int i = 0; i < 20; ++i)
          catalog.put(record(letter, std::string(1, letter) + std::to_string(i), {"text"}), kTime);
        catalog.commit();
      } catch (const CatalogError&) {
        _exit(1);
      }
      _exit(0);
    }
    children.push_back(child);
  }
  for (const pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(query(path, "SELECT count(*) FROM drawings\nPRAGMA integrity_check\nPRAGMA journal_mode"),
            "6\n--\nok\n--\nwal\n--\n");
}

// An interrupt stops the catalogue within its drawing's texts: that drawing's rows are taken
// back whole, the drawings before it committed, and no drawing after it is put.
TEST_F(CatalogTest, AnInterruptStopsTheCatalogueBetweenTexts) {
  const std::string path = scratch.file("c.sqlite");
  std::atomic<bool> interrupt{false};
  Catalog catalog(path);
  catalog.stopAt(&interrupt);
  EXPECT_TRUE(catalog.put(record('a', "A.DWG", {"pump"}), kTime));
  const DrawingRecord large = record('b', "B.DWG", std::vector<std::string>(400000, "valve"));
  std::thread signal([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    interrupt = true;
  });
  EXPECT_FALSE(catalog.put(large, kTime)) << "it stopped within the drawing's texts";
  signal.join();
  EXPECT_FALSE(catalog.put(record('c', "C.DWG", {"pipe"}), kTime));
  catalog.commit();
  EXPECT_EQ(query(path,
                  "SELECT path FROM drawings\n"
                  "SELECT count(*) FROM texts WHERE sha256 != '" +
                      std::string(64, 'a') +
                      "'\n"
                      "PRAGMA integrity_check\n"
                      "INSERT INTO texts_fts (texts_fts) VALUES ('integrity-check')"),
            "A.DWG\n--\n0\n--\nok\n--\n--\n");
}

TEST_F(CatalogTest, AKilledRunLeavesTheBatchesItCommitted) {
  const std::string path = scratch.file("c.sqlite");
  const pid_t child = fork();
  if (child == 0) {
    // A batch of 2 and no commit() call: a and b are committed by the catalogue itself, while c is
    // still pending at the kill. That leaves 2 drawings with 4 texts each, 8 in all.
    Catalog catalog(path, 2);
    for (const char letter : {'a', 'b', 'c'}) catalog.put(record(letter, std::string(1, letter), {"text"}), kTime);
    // SIGKILL cannot be caught, so no destructor runs that could commit or tidy up.
    raise(SIGKILL);
    // Keeps the child from ever running on into the rest of the test program.
    _exit(1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A child that ended in another way, by an exception for instance, would prove nothing about a
  // kill.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  EXPECT_EQ(query(path,
                  "SELECT path FROM drawings ORDER BY path\n"
                  "SELECT count(*) FROM texts\n"
                  "PRAGMA integrity_check"),
            "a\nb\n--\n8\n--\nok\n--\n");
  // The catalogue goes on from there.
  Catalog catalog(path);
  catalog.put(record('c', "c", {"text"}), kTime);
  catalog.commit();
  EXPECT_EQ(query(path, "SELECT count(*) FROM drawings"), "3\n--\n");
}

// Drawing b is in both parts, and the row of the attached part wins: B2.DWG with "New title". The
// search for 'title' finds no trace of "Old title", and 3 drawings with 4 texts each make 12.
TEST_F(CatalogTest, TheDocumentedMergeOfTwoCatalogues) {
  MORVANE_REQUIRE(access("/usr/bin/sqlite3", X_OK) == 0 ? "" : "the sqlite3 shell is not installed (Debian: sqlite3)");
  const std::string first = scratch.file("part-1.sqlite"), second = scratch.file("part-2.sqlite");
  {
    Catalog catalog(first);
    catalog.put(record('a', "A.DWG", {"Pump house"}), kTime);
    catalog.put(record('b', "B.DWG", {"Old title"}), kTime);
    catalog.commit();
  }
  {
    Catalog catalog(second);
    catalog.put(record('b', "B2.DWG", {"New title"}), kTime);
    catalog.put(record('c', "C.DWG", {"Sluice gate"}), kTime);
    catalog.commit();
  }
  // As the script's own comment has it, with the sqlite3 shell.
  const fs::path merge = fs::path(__FILE__).parent_path().parent_path() / "scripts" / "merge_catalog.sql";
  // The shell runs its arguments in order, so the second catalogue is attached as part before the
  // script is read.
  const test::CommandResult shell = test::runCommand("sqlite3 " + test::shellQuoted(first) + " " +
                                                     test::shellQuoted("ATTACH '" + second + "' AS part") + " " +
                                                     test::shellQuoted(".read " + merge.string()) + " 2>&1");
  ASSERT_EQ(shell.exitCode, 0) << shell.output;
  EXPECT_EQ(query(first,
                  "SELECT path FROM drawings ORDER BY path\n"
                  "SELECT count(*) FROM texts\n"
                  "SELECT path FROM texts_fts WHERE texts_fts MATCH 'title'\n"
                  "SELECT path FROM texts_fts WHERE texts_fts MATCH 'sluice OR pump' ORDER BY path\n"
                  "INSERT INTO texts_fts (texts_fts) VALUES ('integrity-check')"),
            "A.DWG\nB2.DWG\nC.DWG\n--\n12\n--\nB2.DWG\n--\nA.DWG\nC.DWG\n--\n--\n");
}

// Two kinds of wrong file are tried: a drawing, which is no database, and a sound SQLite database
// with a table of its own. The bytes are compared around the constructor, so even a table added
// before the refusal would show.
TEST_F(CatalogTest, AFileThatIsNoCatalogueIsRefusedAndLeftAsItWas) {
  const std::string drawing = scratch.file("PUMP.DWG"), other = scratch.file("other.sqlite");
  test::writeFile(drawing, test::DrawingBuilder("AC1004").build());
  query(other, "CREATE TABLE notes (text TEXT)");
  for (const std::string& path : {drawing, other}) {
    const std::string before = test::readFile(path);
    EXPECT_THROW(Catalog catalog(path), CatalogError) << path;
    EXPECT_EQ(test::readFile(path), before) << path;
  }
  // The text after the path is SQLite's own message for such a file.
  try {
    Catalog catalog(drawing);
  } catch (const CatalogError& error) {
    EXPECT_EQ(error.what(), "cannot read the catalogue " + drawing + ": file is not a database");
  }
}

}  // namespace
}  // namespace morvane
