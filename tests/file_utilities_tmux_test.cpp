// Drives the real morvane in a real terminal: a detached tmux session of 80 x 25 in a scratch
// folder, keys sent with send-keys and the screen read with capture-pane.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "dxf/format_text.h"
#include "support/scratch_directory.h"

namespace morvane {
namespace {

std::string quoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The standard output of a shell command.
std::string commandOutput(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
    pclose(pipe);
  }
  return out;
}

// One tmux server of its own, on a socket named for this process, ended with the test.
class TmuxSession {
 public:
  TmuxSession(const std::string& folder, const std::string& program)
      : tmux_("env -u TMUX tmux -f /dev/null -L morvane-files-" + std::to_string(getpid()) + " ") {
    std::system((tmux_ + "new-session -d -s main -x 80 -y 25 -c " + quoted(folder) + " " + quoted(program) +
                 " \\; set-option -w -t main remain-on-exit on")
                    .c_str());
  }
  ~TmuxSession() { std::system((tmux_ + "kill-server 2>/dev/null").c_str()); }

  void send(const std::string& keys) { std::system((tmux_ + "send-keys -t main " + keys).c_str()); }
  std::string query(const std::string& format) {
    std::string out = commandOutput(tmux_ + "display-message -p -t main " + quoted(format) + " 2>/dev/null");
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }

  // The 25 rows shown, trailing blanks removed.
  std::vector<std::string> rows() {
    std::vector<std::string> rows;
    const std::string text = commandOutput(tmux_ + "capture-pane -p -t main 2>/dev/null");
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string row = text.substr(start, end - start);
      row.erase(row.find_last_not_of(' ') + 1);
      rows.push_back(row);
      start = end + 1;
    }
    rows.resize(25);
    return rows;
  }

  // Waits until `row` begins with `text`; gives the screen then (or at the time-out).
  std::vector<std::string> waitForRow(int row, const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    std::vector<std::string> screen = rows();
    while (screen[static_cast<std::size_t>(row)].rfind(text, 0) != 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      screen = rows();
    }
    std::string shown;
    for (const std::string& line : screen) shown += line + "\n";
    EXPECT_EQ(screen[static_cast<std::size_t>(row)].substr(0, text.size()), text) << "row " << row << ":\n" << shown;
    return screen;
  }

 private:
  std::string tmux_;
};

std::string entryRow(int number) {
  return formatText("      P%02d.DWG", number) + "       " "       100" "          " "   12-31-1987" "    17:05";
}

TEST(FileUtilitiesInTerminal, ListingWithAPageBreakAndBack) {
  if (std::system("tmux -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  test::ScratchDirectory scratch;
  for (int i = 1; i <= 15; ++i) {
    const std::string name = scratch.file(formatText("P%02d.DWG", i));
    test::makeFile(name, 100);
    test::setModified(name, 1987, 12, 31, 17, 5);
  }
  TmuxSession tmux(scratch.path(), MORVANE_BINARY);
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
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (tmux.query("#{pane_dead}") != "1" && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(tmux.query("#{pane_dead} #{pane_dead_status}"), "1 0");
}

}  // namespace
}  // namespace morvane
