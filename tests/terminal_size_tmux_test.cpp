// morvane in windows of today's terminals: 80 x 24 and 80 x 25 tmux panes, a resize in the
// middle of a listing, names typed with their ".dwg", counts past 32767, Find file's Esc and the
// plain line after a fatal text; each screen read row by row with capture-pane.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/format_text.h"
#include "platform/terminal_console.h"
#include "support/drawing_builder.h"
#include "support/scratch_directory.h"
#include "support/tmux_session.h"

namespace morvane {
namespace {

// The notice as it stands on an 80-column terminal, broken between words.
std::vector<std::string> noticeRows() {
  return {"Morvane needs a terminal of 80 columns and 25 rows; this one has 80 x 24.",
          "Enlarge it, or press a key to go on."};
}

// The notice breaks between words into rows of the terminal's width, ended by CR LF.
TEST(TerminalSizeNotice, BreaksBetweenWordsAtTheTerminalsWidth) {
  EXPECT_EQ(TerminalConsole::smallTerminalNotice(80, 24),
            "Morvane needs a terminal of 80 columns and 25 rows; this one has 80 x 24.\r\n"
            "Enlarge it, or press a key to go on.");
  EXPECT_EQ(TerminalConsole::smallTerminalNotice(30, 10),
            "Morvane needs a terminal of 80\r\ncolumns and 25 rows; this one\r\nhas 30 x 10. Enlarge it, or\r\n"
            "press a key to go on.");
}

class TerminalSize : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  }
  void start(int rows) {
    tmux = std::make_unique<test::TmuxSession>(scratch.path(), MORVANE_BINARY, rows);
    ASSERT_EQ(tmux->query("#{pane_width}x#{pane_height}"), "80x" + std::to_string(rows));
  }
  void endAtMainMenu() {
    tmux->waitForRow(7, "Main Menu");
    tmux->send("0 Enter");
    EXPECT_EQ(tmux->waitForExit(), 0);
  }

  test::ScratchDirectory scratch;
  std::unique_ptr<test::TmuxSession> tmux;
};

TEST_F(TerminalSize, NoticeAtTheStartOfA24RowTerminalThenTheMainScreen) {
  start(24);
  auto screen = tmux->waitForRow(0, noticeRows()[0]);
  EXPECT_EQ(screen[1], noticeRows()[1]);
  for (int row = 2; row < 24; ++row) EXPECT_EQ(screen[static_cast<std::size_t>(row)], "") << row;
  tmux->send("x");
  screen = tmux->waitForRow(15, "Enter selection:");
  EXPECT_EQ(screen[0], "");
  EXPECT_EQ(screen[1], "    M O R V A N E");
  EXPECT_EQ(screen[7], "Main Menu");
  endAtMainMenu();
}

TEST_F(TerminalSize, NoNoticeOnA25RowTerminal) {
  start(25);
  const auto screen = tmux->waitForRow(15, "Enter selection:");
  EXPECT_EQ(screen[0], "");
  EXPECT_EQ(screen[1], "    M O R V A N E");
  endAtMainMenu();
}

// A resize to 24 rows at "** MORE **" shows the notice; the window made 25 rows again, the
// listing stands whole as it was; q goes to the closing line, which counts all 32768 files.
TEST_F(TerminalSize, ResizeInTheMiddleOfAListingAndCountsPast32767) {
  for (int i = 0; i < 32768; ++i) test::makeFile(scratch.file(formatText("F%05d.DWG", i)));
  start(25);
  tmux->waitForRow(7, "Main Menu");
  tmux->send("2 Enter");
  tmux->waitForRow(16, "Enter selection:");
  tmux->send("1 Enter Enter");
  auto screen = tmux->waitForRow(24, "** MORE **");
  const std::vector<std::string> page = screen;
  EXPECT_EQ(page[10].substr(0, 13), "   F00000.DWG");

  tmux->resize(24);
  screen = tmux->waitForRow(0, noticeRows()[0]);
  EXPECT_EQ(screen[1], noticeRows()[1]);
  tmux->resize(25);
  screen = tmux->waitForRow(24, "** MORE **");
  EXPECT_EQ(screen, page);

  tmux->send("q");
  screen = tmux->waitForRow(24, "32768 File(s) : ");
  EXPECT_EQ(screen[10], page[10]);
  tmux->send("x");
  tmux->waitForRow(7, "File Utilities");
  tmux->send("0 Enter");
  endAtMainMenu();
}

// The key that takes the notice away is not the listing's key: the page stays, redrawn.
TEST_F(TerminalSize, KeyAtTheNoticeGoesOnWithTheSamePage) {
  for (int i = 0; i < 15; ++i) test::makeFile(scratch.file(formatText("P%02d.DWG", i)));
  start(25);
  tmux->waitForRow(7, "Main Menu");
  tmux->send("2 Enter");
  tmux->waitForRow(16, "Enter selection:");
  tmux->send("1 Enter Enter");
  const auto page = tmux->waitForRow(24, "** MORE **");
  tmux->resize(24);
  tmux->waitForRow(0, noticeRows()[0]);
  tmux->send("x");
  // 24 rows: row 24 is drawn on the last row the terminal has, over row 23.
  auto screen = tmux->waitForRow(1, "    M O R V A N E");
  EXPECT_EQ(screen[10], page[10]);
  tmux->resize(25);
  screen = tmux->waitForRow(24, "** MORE **");
  EXPECT_EQ(screen, page);
  tmux->send("Escape");
  tmux->waitForRow(24, "15 File(s) : ");
  tmux->send("x");
  tmux->waitForRow(7, "File Utilities");
  tmux->send("0 Enter");
  endAtMainMenu();
}

// A typed "X.DWG" is found as typed and the DXF is x.dxf; 100,000 records are counted whole on
// the PHASE III row, and so are their deleted ones.
TEST_F(TerminalSize, NameTypedWithItsDwgAndAHundredThousandRecords) {
  test::Bytes records;
  for (int i = 0; i < 100'000; ++i)
    records.raw(test::entityRecord(i % 500 == 0 ? 0x82 : 2, 0, 0, test::Bytes().f64(i).f64(0)));
  test::writeFile(scratch.file("X.DWG"), test::DrawingBuilder("AC1004").entities(records).build());
  start(25);
  tmux->waitForRow(15, "Enter selection:");
  tmux->send("1 Enter X.DWG Enter");
  tmux->waitForRow(14, "Enter Selection:");
  tmux->send("2 Enter");
  const auto screen = tmux->waitForRow(24, "Press any key to continue");
  EXPECT_EQ(screen[19].substr(48), "100000 TRANSLATED : 200 DELETED");
  EXPECT_EQ(screen[21], "X.dxf created");
  EXPECT_TRUE(std::filesystem::exists(scratch.file("X.dxf")));
  tmux->send("x");
  endAtMainMenu();
}

TEST_F(TerminalSize, FolderTypedWithoutItsSlash) {
  std::filesystem::create_directory(scratch.file("DWG"));
  start(25);
  tmux->waitForRow(7, "Main Menu");
  tmux->send("2 Enter");
  tmux->waitForRow(16, "Enter selection:");
  tmux->send("1 Enter DWG Enter");
  auto screen = tmux->waitForRow(24, "0 File(s) : ");
  EXPECT_EQ(screen[6], "Listing of DWG*.dwg");
  EXPECT_EQ(screen[10], "DWG is a folder: type DWG/ to list its drawings");
  EXPECT_EQ(screen[11], "");
  tmux->send("x");
  tmux->waitForRow(16, "Enter selection:");
  tmux->send("2 Enter nosuch/*.dwg Enter");
  screen = tmux->waitForRow(24, "0 File(s) : ");
  EXPECT_EQ(screen[10], "no such folder: nosuch");
  tmux->send("x");
  tmux->waitForRow(16, "Enter selection:");
  tmux->send("0 Enter");
  endAtMainMenu();
}

// An Esc typed right after the name stops the search at its first folder.
TEST_F(TerminalSize, FindFileStoppedWithEsc) {
  for (int i = 0; i < 50; ++i) {
    std::filesystem::create_directory(scratch.file(formatText("d%02d", i)));
    test::makeFile(scratch.file(formatText("d%02d/x.dwg", i)));
  }
  start(25);
  tmux->waitForRow(7, "Main Menu");
  tmux->send("2 Enter");
  tmux->waitForRow(16, "Enter selection:");
  tmux->send("3 Enter x.dwg Enter Escape");
  const auto screen = tmux->waitForRow(24, "0 File(s) found, search stopped : Press any key to continue");
  EXPECT_EQ(screen[6], "Search for x.dwg");
  EXPECT_EQ(screen[10], "");
  tmux->send("x");
  tmux->waitForRow(16, "Enter selection:");
  tmux->send("0 Enter");
  endAtMainMenu();
}

// The fatal text stays as it is, and one plain line follows it.
TEST_F(TerminalSize, PlainLineAfterTheFatalText) {
  test::Bytes records;
  records.raw(test::entityRecord(2, 0, 0, test::Bytes().f64(1).f64(2)));
  records.raw(test::entityRecord(5, 0, 0, test::Bytes()));
  test::DrawingBuilder builder("AC1004");
  builder.entities(records);
  test::writeFile(scratch.file("X.DWG"), builder.build());
  const long long offset = static_cast<long long>(builder.entitiesStart()) + 8 + 16 + 8;
  start(25);
  tmux->waitForRow(15, "Enter selection:");
  tmux->send("1 Enter x Enter");
  tmux->waitForRow(14, "Enter Selection:");
  tmux->send("2 Enter");
  EXPECT_EQ(tmux->waitForExit(), 1);
  const auto screen = tmux->rows();
  std::string all;
  for (const std::string& row : screen) all += row + "\n";
  const std::string fatal =
      formatText("fatal error : in flag->name = 5 at %lx  : %lx\n\n\nPartial dxf written\n", offset, offset);
  const std::string plain =
      formatText("The drawing is damaged at byte %ld (0x%lx): the DXF holds what was translated before that point.",
                 offset - 8, offset - 8);
  EXPECT_NE(all.find(fatal + plain.substr(0, 80) + "\n" + plain.substr(80)), std::string::npos) << all;
}

}  // namespace
}  // namespace morvane
