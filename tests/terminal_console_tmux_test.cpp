// The terminal console in a real terminal: morvane in an 80 x 25 tmux pane, driven with
// send-keys and read with capture-pane; the terminal's settings compared before and after.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/drawing_builder.h"
#include "support/scratch_directory.h"
#include "support/shell_command.h"
#include "support/tmux_session.h"

namespace morvane {
namespace {

// Runs morvane in the scratch folder from a script that keeps `stty -a` before and after it
// and its exit status; the script itself outlives a Ctrl-C.
class TerminalConsoleInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    test::writeFile(scratch.file("run.sh"), "trap true INT\nstty -a >" + test::shellQuoted(scratch.file("before")) +
                                                "\n" + test::shellQuoted(MORVANE_BINARY) + "\necho $? >" +
                                                test::shellQuoted(scratch.file("status")) + "\nstty -a >" +
                                                test::shellQuoted(scratch.file("after")) + "\n");
    tmux = std::make_unique<test::TmuxSession>(scratch.path(), "sh " + scratch.file("run.sh"));
    ASSERT_EQ(tmux->query("#{pane_width}x#{pane_height}"), "80x25");
  }

  // Waits (15 seconds at most) until the screen satisfies `done`, and gives it.
  std::vector<std::string> waitUntil(const std::function<bool(const std::vector<std::string>&)>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    std::vector<std::string> screen = tmux->rows();
    while (!done(screen) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      screen = tmux->rows();
    }
    return screen;
  }
  std::string cursor() { return tmux->query("#{cursor_y},#{cursor_x}"); }

  // The program has ended with `status` and the terminal's settings are as they were.
  void expectEndedWith(const std::string& status) {
    EXPECT_EQ(tmux->waitForExit(), 0) << "the script ran to its end";
    EXPECT_EQ(test::readFile(scratch.file("status")), status + "\n");
    const std::string before = test::readFile(scratch.file("before"));
    EXPECT_NE(before, "");
    EXPECT_EQ(test::readFile(scratch.file("after")), before);
  }

  test::ScratchDirectory scratch;
  std::unique_ptr<test::TmuxSession> tmux;
};

TEST_F(TerminalConsoleInTmux, MainScreenBadResponsesAndExit) {
  auto screen = tmux->waitForRow(15, "Enter selection:");
  std::vector<std::string> expected(25);
  expected[1] = "    M O R V A N E";
  expected[2] = "    DWG to DXF translator, version " MORVANE_VERSION;
  expected[7] = "Main Menu";
  expected[9] = "  0.  Exit Morvane";
  expected[10] = "  1.  Create .dxf File";
  expected[12] = "  2.  File Utilities";
  expected[15] = "Enter selection:";
  EXPECT_EQ(screen, expected);
  EXPECT_EQ(cursor(), "15,17");

  // A line running onto the next row and a two-digit line are wiped; then "1" is taken.
  tmux->send(std::string(100, 'x') + " Enter 12 Enter 1 Enter");
  screen = tmux->waitForRow(17, "Enter NAME of drawing:");
  EXPECT_EQ(screen[15], "Enter selection: 1");
  EXPECT_EQ(screen[16], "");

  tmux->send("none Enter");
  screen = tmux->waitForRow(20, "Press any key to continue");
  EXPECT_EQ(screen[19], "none.dwg: File not found");
  tmux->send("q");
  screen = waitUntil([](const std::vector<std::string>& rows) { return rows[17].empty(); });
  for (int row = 16; row <= 22; ++row) EXPECT_EQ(screen[row], "") << "row " << row;
  EXPECT_EQ(screen[15], "Enter selection:");
  EXPECT_EQ(screen[7], "Main Menu");
  EXPECT_EQ(cursor(), "15,17");

  tmux->send("0 Enter");
  expectEndedWith("0");
  // The rows below the response; at its end the program leaves the shell a line of its own.
  screen = tmux->rows();
  const auto end = std::find(screen.begin(), screen.end(), "End Morvane");
  ASSERT_NE(end, screen.end());
  EXPECT_EQ(*(end - 4), "Enter selection: 0");
}

TEST_F(TerminalConsoleInTmux, RunPhasesThenCtrlCAtTheKey) {
  test::writeFile(scratch.file("X.DWG"), test::DrawingBuilder("AC1004").entityCount(5).build());
  tmux->waitForRow(15, "Enter selection:");
  tmux->send("1 Enter x Enter");
  auto screen = tmux->waitForRow(14, "Enter Selection:");
  EXPECT_EQ(screen[3], "Current drawing: " + scratch.file("X.DWG"));
  EXPECT_EQ(screen[12], "  2.  Create Release 9 dxf file");
  EXPECT_EQ(cursor(), "14,17");

  tmux->send("2 Enter");
  screen = tmux->waitForRow(24, "Press any key to continue");
  EXPECT_EQ(screen[17], "** PHASE I **   :  HEADER");
  EXPECT_EQ(screen[18], "** PHASE II **  :  LINETYPES : LAYERS : STYLES : VIEWS : BLOCKS");
  EXPECT_EQ(screen[19], "** PHASE III ** :  Acad says 5 entities :  TRANSLATED : 0 DELETED");
  EXPECT_EQ(screen[21], "x.dxf created");
  EXPECT_EQ(cursor(), "24,26");

  tmux->send("C-c");
  expectEndedWith("130");
}

// The name in the message is shown with its control bytes escaped, so none reaches the terminal.
TEST_F(TerminalConsoleInTmux, ControlBytesOfATypedNameAreShownEscaped) {
  tmux->waitForRow(15, "Enter selection:");
  tmux->send("1 Enter");
  tmux->waitForRow(17, "Enter NAME of drawing:");
  tmux->send("a Up b Enter");
  const auto screen = tmux->waitForRow(20, "Press any key to continue");
  EXPECT_EQ(screen[19].substr(0, 5), "a\\x1b");
  EXPECT_EQ(screen[19].substr(7), "b.dwg: File not found");  // ESC [ A or ESC O A
  EXPECT_EQ(screen[18], "");
  tmux->send("q 0 Enter");
  expectEndedWith("0");
}

TEST_F(TerminalConsoleInTmux, CtrlCWhileALineIsRead) {
  tmux->waitForRow(15, "Enter selection:");
  tmux->send("1 Enter");
  tmux->waitForRow(17, "Enter NAME of drawing:");
  tmux->send("na C-c");
  expectEndedWith("130");
}

}  // namespace
}  // namespace morvane
