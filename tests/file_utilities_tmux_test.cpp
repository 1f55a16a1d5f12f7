// Drives the real morvane in a real terminal: a detached tmux session of 80 x 25 in a scratch
// folder, keys sent with send-keys and the screen read with capture-pane.
#include <gtest/gtest.h>

#include "base/format_text.h"
#include "support/scratch_directory.h"
#include "support/tmux_session.h"

namespace morvane {
namespace {

std::string entryRow(int number) {
  return formatText("      P%02d.DWG", number) +
         "       "
         "       100"
         "          "
         "   12-31-1987"
         "    17:05";
}

TEST(FileUtilitiesInTerminal, ListingWithAPageBreakAndBack) {
  if (!test::tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  test::ScratchDirectory scratch;
  for (int i = 1; i <= 15; ++i) {
    const std::string name = scratch.file(formatText("P%02d.DWG", i));
    test::makeFile(name, 100);
    test::setModified(name, 1987, 12, 31, 17, 5);
  }
  test::TmuxSession tmux(scratch.path(), MORVANE_BINARY);
  ASSERT_EQ(tmux.query("#{pane_width}x#{pane_height}"), "80x25");

  tmux.waitForRow(7, "Main Menu");
  tmux.send("2 Enter");
  auto screen = tmux.waitForRow(7, "File Utilities");
  EXPECT_EQ(screen[9], "  0.  Main Menu");
  EXPECT_EQ(screen[10], "  1.  List drawing files");
  EXPECT_EQ(screen[11], "  2.  List user files");
  EXPECT_EQ(screen[13], "  3.  Find file");
  EXPECT_EQ(screen[14], "  4.  Copy file");
  EXPECT_EQ(screen[16], "Enter selection:");

  tmux.send("1 Enter");
  tmux.waitForRow(18, "Enter drive or directory:");
  tmux.send("Enter");
  screen = tmux.waitForRow(24, "** MORE **");
  EXPECT_EQ(screen[1], "    M O R V A N E");
  EXPECT_EQ(screen[6], "Listing of *.dwg");
  EXPECT_EQ(screen[8], "        NAME              SIZE                DATE       TIME");
  EXPECT_EQ(screen[9], "        ----              ----                ----       ----");
  for (int row = 10; row <= 23; ++row) EXPECT_EQ(screen[static_cast<std::size_t>(row)], entryRow(row - 9));

  tmux.send("x");
  screen = tmux.waitForRow(24, "15 File(s) : ");
  EXPECT_EQ(screen[10], entryRow(15));
  EXPECT_EQ(screen[11], "");
  EXPECT_NE(screen[24].find(" Bytes free : Press any key to continue"), std::string::npos) << screen[24];

  tmux.send("x");
  tmux.waitForRow(7, "File Utilities");
  tmux.send("0 Enter");
  tmux.waitForRow(7, "Main Menu");
  tmux.send("0 Enter");
  EXPECT_EQ(tmux.waitForExit(), 0);
}

}  // namespace
}  // namespace morvane
