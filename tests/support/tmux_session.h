// A program in a real terminal: a detached tmux session of 80 x 25 (or another number of rows)
// on a tmux server of its own, keys sent with send-keys and the screen read with capture-pane.
#pragma once

#include <string>
#include <vector>

namespace morvane::test {

// Whether tmux can be run.
bool tmuxAvailable();

class TmuxSession {
 public:
  // Starts `program` (a shell command: a program's path, or a command line) in `folder` in a
  // window of 80 columns and `rows` rows; the pane stays when the program ends.
  TmuxSession(const std::string& folder, const std::string& program, int rows = 25);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Keys as send-keys takes them ("1 Enter").
  void send(const std::string& keys);
  // Gives the window `rows` rows, as a user does who resizes the terminal (SIGWINCH).
  void resize(int rows);
  // A tmux format ("#{pane_width}") filled for the pane.
  std::string query(const std::string& format);
  // The rows shown (25 at least, blank ones added), trailing blanks removed.
  std::vector<std::string> rows();
  // Waits (15 seconds at most) until `row` begins with `text`, and gives the screen then. A
  // time-out is a test failure that shows the screen.
  std::vector<std::string> waitForRow(int row, const std::string& text);
  // Waits until the program has ended; gives its exit status, or -1 at a time-out.
  int waitForExit();

 private:
  std::string tmux_;
  std::string statusFile_;  // where the program's exit status is written when it ends
};

}  // namespace morvane::test
