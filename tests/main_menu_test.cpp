// The main screen, both "Translate" menus and the one-digit response reader, checked on the
// screen model of a console fed with scripted lines.
#include "shell/main_menu.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "support/recording_console.h"

namespace morvane {
namespace {

using test::RecordingConsole;

struct Placed {
  int row;
  int column;
  std::string text;
};

// The 25 rows of a screen that holds `texts` and blanks elsewhere.
std::vector<std::string> screenOf(const std::vector<Placed>& texts) {
  std::vector<std::string> rows(ScreenModel::kRows, std::string(ScreenModel::kColumns, ' '));
  for (const Placed& p : texts) rows[p.row].replace(p.column, p.text.size(), p.text);
  return rows;
}

std::vector<std::string> rowsOf(const ScreenModel& screen) {
  std::vector<std::string> rows;
  for (int row = 0; row < ScreenModel::kRows; ++row) rows.push_back(screen.textAt(row, 0, ScreenModel::kColumns));
  return rows;
}

struct MenuCase {
  const char* name;
  std::function<void(Shell&)> draw;
  std::vector<Placed> texts;
  int cursorRow;
};

const std::vector<Placed> kTranslateBase = {
    {8, 0, "Translate"}, {10, 0, "  0.  Main Menu"}, {11, 0, "  1.  Create 2.6x dxf file"}};

std::vector<Placed> withLines(std::vector<Placed> texts, const std::vector<Placed>& more) {
  texts.insert(texts.end(), more.begin(), more.end());
  return texts;
}

// The screen at the first response each menu awaits: every cell, and the cursor at column 17.
TEST(MainMenu, ScreensOfTheMenus) {
  const std::vector<MenuCase> cases = {
      {"main menu",
       [](Shell& shell) { mainMenu(shell); },
       {{1, 0, "    M O R V A N E "},
        {2, 0, "    DWG to DXF translator, version " MORVANE_VERSION},
        {7, 0, "Main Menu"},
        {9, 0, "  0.  Exit Morvane"},
        {10, 0, "  1.  Create .dxf File"},
        {12, 0, "  2.  File Utilities"},
        {15, 0, "Enter selection: "}},
       15},
      {"translate 2.6x", [](Shell& shell) { chooseOutputLevel(shell, OutputLevel::release26); },
       withLines(kTranslateBase, {{13, 0, "Enter Selection: "}}), 13},
      {"translate Release 9", [](Shell& shell) { chooseOutputLevel(shell, OutputLevel::release9); },
       withLines(kTranslateBase, {{12, 0, "  2.  Create Release 9 dxf file"}, {14, 0, "Enter Selection: "}}), 14},
      {"translate unknown signature", [](Shell& shell) { chooseOutputLevel(shell, OutputLevel::mainMenu); },
       withLines(kTranslateBase, {{12, 0, "  2.  Create Release 9 dxf file"}, {14, 0, "Enter Selection: "}}), 14},
  };
  for (const MenuCase& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingConsole console({"0"});
    Shell shell(console);
    c.draw(shell);
    ASSERT_EQ(console.waits.size(), 1u);
    EXPECT_EQ(rowsOf(console.waits[0]), screenOf(c.texts));
    EXPECT_EQ(console.waits[0].cursorRow(), c.cursorRow);
    EXPECT_EQ(console.waits[0].cursorColumn(), 17);
  }
}

TEST(MainMenu, TranslateMenuGivesTheLevelChosen) {
  struct Case {
    OutputLevel offered;
    std::vector<std::string> input;
    OutputLevel chosen;
  };
  const std::vector<Case> cases = {
      {OutputLevel::release26, {"1"}, OutputLevel::release26},
      {OutputLevel::release26, {"2", "0"}, OutputLevel::mainMenu},  // no second level offered
      {OutputLevel::release9, {"1"}, OutputLevel::release26},
      {OutputLevel::release9, {"2"}, OutputLevel::release9},
      {OutputLevel::mainMenu, {"2"}, OutputLevel::release9},
      {OutputLevel::mainMenu, {"0"}, OutputLevel::mainMenu},
  };
  for (const Case& c : cases) {
    ScreenConsole console(c.input);
    Shell shell(console);
    EXPECT_EQ(chooseOutputLevel(shell, c.offered), c.chosen) << static_cast<int>(c.offered) << " " << c.input[0];
  }
}

TEST(ReadMenuChoice, AcceptsOneCharacterFromZeroToTheHighestChoice) {
  struct Case {
    char highest;
    std::vector<std::string> input;
    int choice;
  };
  const std::vector<Case> cases = {
      {'2', {"0"}, 0},
      {'2', {"2"}, 2},
      {'4', {"4"}, 4},
      {'2', {"", "1"}, 1},  // an empty line is read again
      {'2', {"12", "3", "/", " 1", "1 ", "1"}, 1},
      {'1', {"2", "1"}, 1},
      {'2', {"\xb1"}, 0},  // code 177: '1' with bit 7 set, value 0
      {'2', {"\xb0"}, 0},
      {'2', {"\xb3", "\xb2"}, 0},  // '3' with bit 7 set is out of range
      {'2', {"\xb1\xb1", "2"}, 2},
  };
  for (const Case& c : cases) {
    ScreenConsole console(c.input);
    Shell shell(console);
    EXPECT_EQ(readMenuChoice(shell, 15, 17, c.highest), c.choice) << c.input.front();
    EXPECT_THROW(console.readLine(), InputEnded) << "every line was read: " << c.input.front();
  }
}

// A rejected response is wiped, the cursor put back and the response read again, with no
// message; the wipe covers the whole line, also where it ran onto the next row.
TEST(ReadMenuChoice, WipesEachRejectedLineWhole) {
  const std::string longLine(100, 'x');
  RecordingConsole console({"12", "", longLine, "3", "2"});
  Shell shell(console);
  console.setCursor(16, 0);
  console.writeText(std::string(80, '#'));
  console.writeText("MARK");
  EXPECT_EQ(readMenuChoice(shell, 15, 17, '2'), 2);
  ASSERT_EQ(console.waits.size(), 5u);
  for (const ScreenModel& screen : console.waits) {
    EXPECT_EQ(screen.rowText(15), "");
    EXPECT_EQ(screen.cursorRow(), 15);
    EXPECT_EQ(screen.cursorColumn(), 17);
    EXPECT_EQ(screen.rowText(17), "MARK");
  }
  // The long line ran 37 columns into row 16; exactly those are blank after its wipe.
  EXPECT_EQ(console.waits[3].rowText(16), std::string(37, ' ') + std::string(43, '#'));
  // Nothing but blanks is written: no message.
  EXPECT_EQ(console.output().substr(84).find_first_not_of(' '), std::string::npos);
}

TEST(ReadMenuChoice, BlanksThePreviousResponseBeforeReading) {
  RecordingConsole console({"1", "0"});
  Shell shell(console);
  EXPECT_EQ(readMenuChoice(shell, 15, 17, '2'), 1);
  console.setCursor(14, 0);
  console.writeText("before");
  EXPECT_EQ(readMenuChoice(shell, 15, 17, '2'), 0);
  ASSERT_EQ(console.waits.size(), 2u);
  EXPECT_EQ(console.waits[0].rowText(15), "");
  EXPECT_EQ(console.waits[1].at(15, 17), ' ');  // the earlier "1", blanked by one blank
  EXPECT_EQ(console.waits[1].cursorRow(), 15);
  EXPECT_EQ(console.waits[1].cursorColumn(), 17);
  EXPECT_EQ(console.output(), "before ");
}

// After a drawing that is not found the menu is not drawn again: the earlier "1" is blanked
// by one blank and the next response read at (15, 17).
TEST(MainMenu, FailedSearchReadsTheNextChoiceWithoutRedrawing) {
  RecordingConsole console({"1", "morvane-no-such-drawing-xq", "any key", "\xb1"});
  Shell shell(console);
  EXPECT_EQ(mainMenu(shell), 0);
  ASSERT_EQ(console.waits.size(), 4u);
  const ScreenModel& atKey = console.waits[2];
  EXPECT_EQ(atKey.rowText(15), "Enter selection: 1");
  EXPECT_EQ(atKey.rowText(16), "");
  EXPECT_EQ(atKey.rowText(17), "Enter NAME of drawing: morvane-no-such-drawing-xq");
  EXPECT_EQ(atKey.rowText(18), "");
  EXPECT_EQ(atKey.rowText(19), "morvane-no-such-drawing-xq.dwg: File not found");
  EXPECT_EQ(atKey.textAt(20, 0, 27), "Press any key to continue  ");
  EXPECT_EQ(atKey.cursorRow(), 20);
  EXPECT_EQ(atKey.cursorColumn(), 26);

  const ScreenModel& again = console.waits[3];
  EXPECT_EQ(rowsOf(again), rowsOf(console.waits[0]));
  EXPECT_EQ(again.cursorRow(), 15);
  EXPECT_EQ(again.cursorColumn(), 17);
  EXPECT_EQ(console.output().find("Main Menu"), console.output().rfind("Main Menu"));
}

TEST(MainMenu, ChoiceZeroEndsTheProgram) {
  RecordingConsole console({"3", "0"});
  Shell shell(console);
  EXPECT_EQ(mainMenu(shell), 0);
  const std::string& output = console.output();
  const std::string end = "\n\n\nEnd Morvane\n";
  ASSERT_GE(output.size(), end.size());
  EXPECT_EQ(output.substr(output.size() - end.size()), end);
  EXPECT_EQ(console.screen().rowText(19), "End Morvane");
  EXPECT_EQ(console.screen().cursorRow(), 20);
}

TEST(MainMenu, EndOfInputLeavesTheMenu) {
  ScreenConsole console({"12"});
  Shell shell(console);
  EXPECT_THROW(mainMenu(shell), InputEnded);
}

}  // namespace
}  // namespace morvane
