// The interactive translation run: the drawing's signature and the levels offered, the ways a
// run ends early, the screen of a whole run and the frame of the DXF file it writes.
#include "shell/create_dxf.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/drawing_builder.h"
#include "support/recording_console.h"
#include "support/scratch_directory.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::DrawingBuilder;
using test::RecordingConsole;

int openFileCount() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

std::size_t occurrences(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The names of the DXF file's sections and tables, in the order of their heads.
std::vector<std::string> headNames(const std::string& dxf) {
  std::vector<std::string> lines;
  for (std::size_t start = 0;;) {
    const std::size_t end = dxf.find("\r\n", start);
    lines.push_back(dxf.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 2;
  }
  std::vector<std::string> names;
  for (std::size_t i = 0; i + 3 < lines.size(); ++i)
    if (lines[i] == "  0" && (lines[i + 1] == "SECTION" || lines[i + 1] == "TABLE") && lines[i + 2] == "  2")
      names.push_back(lines[i + 3]);
  return names;
}

class CreateDxf : public ::testing::Test {
 protected:
  void SetUp() override { scratch.enter(); }

  // Writes the drawing X.DWG and runs createDxf on it, as typed "x", with scripted input.
  void runOn(const std::string& drawing, const std::vector<std::string>& input) {
    test::writeFile(scratch.file("X.DWG"), drawing);
    runOn(SelectedDrawing{"x", scratch.file("X.DWG")}, input);
  }
  void runOn(const SelectedDrawing& drawing, const std::vector<std::string>& input) {
    for (const std::string& line : input) console.addInput(line);
    filesBefore = openFileCount();
    createDxf(shell, drawing);
    EXPECT_EQ(openFileCount(), filesBefore) << "every file the run opened is closed";
    EXPECT_THROW(console.ScreenConsole::readLine(), InputEnded) << "the run took every line of its input";
  }
  const ScreenModel& lastWait() const { return console.waits.back(); }
  bool dxfExists() const { return fs::exists(scratch.file("x.dxf")); }

  test::ScratchDirectory scratch;
  RecordingConsole console;
  Shell shell{console};
  int filesBefore = 0;
};

// The signature decides: "AC1002" and the other releases' signatures are refused (a release that
// morvane-convert reads with a line that says so), "AC1003"
// offers 2.6x alone, anything else both levels, with a line on the screen where the signature is
// unknown. "Main Menu" leaves no DXF file behind, and an existing one as it was.
TEST_F(CreateDxf, SignatureDecidesTheLevelsOffered) {
  struct Case {
    const char* version;
    const char* refusal;  // row 5 of a refused drawing's screen
    bool bothLevels;
    const char* note;  // row 5 before the Translate menu
  };
  const Case cases[] = {
      {"AC1006", "A Release 10 drawing (AC1006): translate it with morvane-convert", false, ""},
      {"AC2.10", "A Release 2.10 drawing (AC2.10): translate it with morvane-convert", false, ""},
      {"AC1009", "A Release 11 or 12 drawing (AC1009): translate it with morvane-convert", false, ""},
      {"AC1.40", "A Release 1.40 drawing (AC1.40): translate it with morvane-convert", false, ""},
      {"AC1.2", "A Release 1.2 drawing (AC1.2): Morvane reads 2.6x and Release 9 drawings", false, ""},
      {"AC1032", "A Release 2018 drawing (AC1032): Morvane reads 2.6x and Release 9 drawings", false, ""},
      {"AC1003", nullptr, false, ""},
      {"AC1003 Rev 2", nullptr, false, ""},
      {"AC1004", nullptr, true, ""},
      {"AC1005", nullptr, true, "Unknown signature \"AC1005\": read as if 2.6x or Release 9"},
      {"AC100", nullptr, true, "Unknown signature \"AC100\\x00\": read as if 2.6x or Release 9"},
      {"", nullptr, true, "Unknown signature \"\\x00\\x00\\x00\\x00\\x00\\x00\": read as if 2.6x or Release 9"},
  };
  test::writeFile(scratch.file("x.dxf"), "an earlier DXF");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    console = RecordingConsole();
    runOn(DrawingBuilder(c.version).build(), {"0"});
    ASSERT_EQ(console.waits.size(), 1u);
    const ScreenModel& screen = lastWait();
    EXPECT_EQ(screen.rowText(1), "    M O R V A N E");
    EXPECT_EQ(screen.rowText(3), "Current drawing: " + scratch.file("X.DWG"));
    EXPECT_EQ(test::readFile(scratch.file("x.dxf")), "an earlier DXF");
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.path()), fs::directory_iterator()), 2)
        << "the drawing and the earlier DXF, no temporary file";
    if (c.refusal) {
      EXPECT_EQ(screen.rowText(5), c.refusal);
      EXPECT_EQ(screen.textAt(7, 0, 27), "Press any key to continue  ");
      EXPECT_EQ(screen.rowText(8), "") << "no Translate menu";
      continue;
    }
    EXPECT_EQ(screen.rowText(5), c.note);
    EXPECT_EQ(screen.rowText(8), "Translate");
    EXPECT_EQ(screen.rowText(11), "  1.  Create 2.6x dxf file");
    EXPECT_EQ(screen.rowText(12), c.bothLevels ? "  2.  Create Release 9 dxf file" : "");
    EXPECT_EQ(screen.cursorRow(), c.bothLevels ? 14 : 13);
  }
}

// The releases 2.05, 2.2 and 2.5 are refused because no drawing of them is known; a 2.5x drawing
// keeps its own line before the reason, which the screen wraps at its 80 columns.
TEST_F(CreateDxf, ReleasesWithNoKnownDrawingAreRefusedBySayingSo) {
  struct Case {
    const char* version;
    std::vector<std::string> rows;  // rows 5 on, up to the row of "Press any key"
  };
  const Case cases[] = {
      {"AC1002",
       {"Cannot go back beyond 2.5x",
        "A Release 2.5 drawing (AC1002): no drawing of this release has been seen to chec", "k a translation against",
        "", "Press any key to continue"}},
      {"AC1001",
       {"A Release 2.2 drawing (AC1001): no drawing of this release has been seen to chec", "k a translation against",
        "", "Press any key to continue"}},
      {"AC1.50",
       {"A Release 2.05 drawing (AC1.50): no drawing of this release has been seen to che", "ck a translation against",
        "", "Press any key to continue"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    console = RecordingConsole();
    runOn(DrawingBuilder(c.version).build(), {"key"});
    ASSERT_EQ(console.waits.size(), 1u);
    for (std::size_t i = 0; i < c.rows.size(); ++i) EXPECT_EQ(lastWait().rowText(5 + i), c.rows[i]) << "row " << 5 + i;
    EXPECT_FALSE(dxfExists());
  }
}

TEST_F(CreateDxf, MainMenuInTranslateComesBackToAFreshMainScreen) {
  test::writeFile(scratch.file("X.DWG"), DrawingBuilder("AC1004").build());
  console.addInput("1");
  console.addInput("x");
  console.addInput("0");
  console.addInput("0");
  EXPECT_EQ(mainMenu(shell), 0);
  ASSERT_EQ(console.waits.size(), 4u);
  EXPECT_EQ(console.waits[2].rowText(8), "Translate");
  for (int row = 0; row < ScreenModel::kRows; ++row)
    EXPECT_EQ(console.waits[3].rowText(row), console.waits[0].rowText(row)) << "row " << row;
  EXPECT_EQ(occurrences(console.output(), "0.  Exit Morvane"), 2u);
  EXPECT_FALSE(dxfExists()) << "backing out creates no DXF file";
}

TEST_F(CreateDxf, TooShortDrawingIsNotTranslated) {
  const std::string drawing = DrawingBuilder("AC1004").build();
  for (const std::size_t size : {0, 5, 6, 119}) {
    SCOPED_TRACE(size);
    console = RecordingConsole();
    runOn(drawing.substr(0, size), {"key"});
    ASSERT_EQ(console.waits.size(), 1u);
    EXPECT_EQ(lastWait().textAt(5, 0, scratch.file("X.DWG").size()), scratch.file("X.DWG"));
    EXPECT_EQ(lastWait().rowText(8), "") << "no Translate menu";
    EXPECT_FALSE(dxfExists());
  }
  console = RecordingConsole();
  runOn(std::string("AC1002"), {"key"});
  EXPECT_EQ(lastWait().rowText(5), "Cannot go back beyond 2.5x") << "refused by its signature, not its length";
  EXPECT_FALSE(dxfExists());
}

TEST_F(CreateDxf, DrawingThatCannotBeOpened) {
  runOn(SelectedDrawing{"x", scratch.file("GONE.DWG")}, {"key"});
  ASSERT_EQ(console.waits.size(), 1u);
  EXPECT_EQ(lastWait().rowText(5), "Cannot open file " + scratch.file("GONE.DWG"));
  EXPECT_EQ(lastWait().rowText(6), "No such file or directory");
  EXPECT_EQ(lastWait().rowText(7), "Press any key to continue");
  EXPECT_EQ(lastWait().cursorColumn(), 25);
  EXPECT_FALSE(dxfExists());
}

TEST_F(CreateDxf, DxfFileThatCannotBeCreated) {
  fs::create_directory(scratch.file("x.dxf"));
  runOn(DrawingBuilder("AC1004").build(), {"key"});
  ASSERT_EQ(console.waits.size(), 1u);
  EXPECT_EQ(lastWait().rowText(5), "Cannot create file x.dxf");
  EXPECT_EQ(lastWait().rowText(6), "Is a directory");
  EXPECT_EQ(lastWait().rowText(7), "Press any key to continue");
  EXPECT_EQ(lastWait().rowText(8), "") << "no Translate menu";
  EXPECT_TRUE(fs::is_directory(scratch.file("x.dxf")));
}

// A whole run: the phase rows, the summary, and the DXF file's frame in CR LF lines, from its
// first line "  0" to its last line "EOF", which has no line end.
TEST_F(CreateDxf, RunWritesThePhasesTheSummaryAndTheFrame) {
  struct Case {
    const char* version;
    const char* choice;
  };
  const std::string entitiesToEnd =
      "\r\n  0\r\nENDSEC"
      "\r\n  0\r\nSECTION\r\n  2\r\nBLOCKS\r\n  0\r\nENDSEC"
      "\r\n  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nENDSEC"
      "\r\n  0\r\nEOF";
  for (const Case& c : {Case{"AC1004", "2"}, Case{"AC1004", "1"}, Case{"AC1003", "1"}, Case{"AC1005", "2"}}) {
    SCOPED_TRACE(std::string(c.version) + " choice " + c.choice);
    console = RecordingConsole();
    runOn(DrawingBuilder(c.version).entityCount(40000).build(), {c.choice, "key"});
    ASSERT_EQ(console.waits.size(), 2u);
    const ScreenModel& screen = lastWait();
    EXPECT_EQ(screen.rowText(17), "** PHASE I **   :  HEADER");
    EXPECT_EQ(screen.rowText(18), "** PHASE II **  :  LINETYPES : LAYERS : STYLES : VIEWS : BLOCKS");
    EXPECT_EQ(screen.rowText(19), "** PHASE III ** :  Acad says 40000 entities :  TRANSLATED : 0 DELETED");
    EXPECT_EQ(screen.rowText(21), "x.dxf created");
    EXPECT_EQ(screen.rowText(24), "Press any key to continue");
    EXPECT_EQ(screen.cursorRow(), 24);
    EXPECT_EQ(screen.cursorColumn(), 26);

    const std::string dxf = test::readFile(scratch.file("x.dxf"));
    EXPECT_EQ(dxf.substr(0, 5), "  0\r\n");
    EXPECT_EQ(occurrences(dxf, "\n"), occurrences(dxf, "\r\n"));
    EXPECT_EQ(occurrences(dxf, "\r"), occurrences(dxf, "\r\n"));
    EXPECT_EQ(headNames(dxf),
              (std::vector<std::string>{"HEADER", "TABLES", "LTYPE", "LAYER", "STYLE", "VIEW", "BLOCKS", "ENTITIES"}));
    ASSERT_GE(dxf.size(), entitiesToEnd.size());
    EXPECT_EQ(dxf.substr(dxf.size() - entitiesToEnd.size()), entitiesToEnd);
  }
}

// The record number stands at (19, 48); the deleted count is the ENTITIES section's.
TEST_F(CreateDxf, SummaryShowsTheRecordNumberAndTheDeletedRecords) {
  const Bytes deletedLine = test::entityRecord(0x80 | 1, 0, 0, Bytes().f64(0).f64(0).f64(1).f64(1));
  runOn(DrawingBuilder("AC1004").entityCount(2).entities(Bytes().raw(deletedLine).raw(deletedLine)).build(),
        {"2", "key"});
  EXPECT_EQ(lastWait().rowText(19), "** PHASE III ** :  Acad says 2 entities :       2 TRANSLATED : 2 DELETED");
  const std::string dxf = test::readFile(scratch.file("x.dxf"));
  const std::string end = "\r\n  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nENDSEC\r\n  0\r\nEOF";
  EXPECT_EQ(dxf.substr(dxf.size() - end.size()), end);
}

// A drawing found only along PATH is shown with its full path; the DXF file is still named
// after the typed name, in the current directory, and a second run replaces it.
TEST_F(CreateDxf, DrawingAlongPathWritesTheDxfHere) {
  fs::create_directory(scratch.file("drawings"));
  test::writeFile(scratch.file("drawings/PLAN.DWG"), DrawingBuilder("AC1004").build());
  test::writeFile(scratch.file("plan.dxf"), "old content");
  const char* saved = std::getenv("PATH");
  const std::string previous = saved ? saved : "";
  setenv("PATH", ("/nonexistent:" + scratch.file("drawings")).c_str(), 1);
  for (const char* line : {"plan", "2", "key"}) console.addInput(line);
  console.setCursor(16, 0);
  const auto drawing = selectDrawing(shell);
  setenv("PATH", previous.c_str(), 1);
  ASSERT_TRUE(drawing.has_value());
  EXPECT_EQ(drawing->typedName, "plan");
  EXPECT_EQ(drawing->drawingPath, scratch.file("drawings/PLAN.DWG"));
  createDxf(shell, *drawing);
  EXPECT_EQ(lastWait().rowText(3), "Current drawing: " + scratch.file("drawings/PLAN.DWG"));
  EXPECT_EQ(lastWait().rowText(21), "plan.dxf created");
  const std::string dxf = test::readFile(scratch.file("plan.dxf"));
  EXPECT_EQ(dxf.substr(dxf.size() - 5), "\r\nEOF");
  EXPECT_FALSE(fs::exists(scratch.file("drawings/plan.dxf")));
}

// A name typed with its ".dwg" is found as typed when NAME.dwg.dwg is not there, and the DXF is
// named after the name without it; a name that was found before is found the same.
TEST_F(CreateDxf, NameTypedWithItsDwg) {
  for (const char* name : {"A.dwg", "B.DWG", "c.dwg.dwg", "d.dwg", "e"}) test::writeFile(scratch.file(name), "");
  struct Case {
    const char* typed;
    const char* path;  // "" for not found
    const char* dxfBase;
  };
  const Case cases[] = {
      {"A.dwg", "A.dwg", "A"}, {"a.DWG", "A.dwg", "a"}, {"B.DWG", "B.DWG", "B"}, {"c.dwg", "c.dwg.dwg", "c.dwg"},
      {"d", "d.dwg", "d"},     {"e.dwg", "", ""},       {".dwg", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    console.addInput(c.typed);
    if (*c.path == '\0') console.addInput("key");
    const auto drawing = selectDrawing(shell);
    ASSERT_EQ(drawing.has_value(), *c.path != '\0');
    if (!drawing) {
      EXPECT_EQ(console.waits.back().rowText(19), c.typed + std::string(".dwg: File not found"));
      continue;
    }
    EXPECT_EQ(fs::path(drawing->drawingPath).filename(), c.path);
    EXPECT_EQ(drawing->typedName, c.dxfBase);
  }
}

TEST_F(CreateDxf, NameNotFoundClearsItsRows) {
  for (const char* line : {"*", "key"}) console.addInput(line);
  console.setCursor(15, 0);
  console.writeText("Enter selection: 1\ncreate .dxf");
  console.setCursor(23, 0);
  console.writeText("row 23 stays");
  EXPECT_FALSE(selectDrawing(shell).has_value());
  EXPECT_EQ(console.waits[1].rowText(19), "*.dwg: File not found");
  for (int row = 16; row <= 22; ++row) EXPECT_EQ(console.screen().rowText(row), "") << row;
  EXPECT_EQ(console.screen().rowText(15), "Enter selection: 1");
  EXPECT_EQ(console.screen().rowText(23), "row 23 stays");
}

}  // namespace
}  // namespace morvane
