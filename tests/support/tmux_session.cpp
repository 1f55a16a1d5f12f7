#include "support/tmux_session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <thread>

#include "support/drawing_builder.h"
#include "support/shell_command.h"

namespace morvane::test {

namespace {

constexpr auto kTimeout = std::chrono::seconds(15);

// Polls `done` every 50 ms until it holds or the time-out has passed; gives whether it held.
template <typename Done>
bool pollUntil(Done done) {
  const auto deadline = std::chrono::steady_clock::now() + kTimeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

}  // namespace

bool tmuxAvailable() { return std::system("tmux -V >/dev/null 2>&1") == 0; }

TmuxSession::TmuxSession(const std::string& folder, const std::string& program, int rows) {
  // One server per session, so that sessions of tests run in parallel never meet.
  static std::atomic<int> sessions{0};
  const std::string name = "morvane-" + std::to_string(getpid()) + "-" + std::to_string(sessions++);
  tmux_ = "env -u TMUX tmux -f /dev/null -L " + name + " ";
  statusFile_ = (std::filesystem::temp_directory_path() / (name + ".status")).string();
  std::filesystem::remove(statusFile_);
  // The program's exit status is written to a file by the shell that runs it: tmux marks the
  // pane dead once the program's terminal closes, and on a loaded machine it sometimes never
  // learns the status. The shell lets a Ctrl-C pass to the program and goes on after it.
  const std::string command = "trap : INT; " + program + "; echo $? > " + shellQuoted(statusFile_);
  std::system((tmux_ + "new-session -d -s main -x 80 -y " + std::to_string(rows) + " -c " + shellQuoted(folder) + " " +
               shellQuoted(command) + " \\; set-option -w -t main remain-on-exit on")
                  .c_str());
}

TmuxSession::~TmuxSession() {
  std::system((tmux_ + "kill-server 2>/dev/null").c_str());
  std::error_code error;
  std::filesystem::remove(statusFile_, error);
}

void TmuxSession::resize(int rows) {
  std::system((tmux_ + "resize-window -t main -x 80 -y " + std::to_string(rows)).c_str());
}

void TmuxSession::send(const std::string& keys) { std::system((tmux_ + "send-keys -t main " + keys).c_str()); }

std::string TmuxSession::query(const std::string& format) {
  std::string out = runCommand(tmux_ + "display-message -p -t main " + shellQuoted(format) + " 2>/dev/null").output;
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

std::vector<std::string> TmuxSession::rows() {
  std::vector<std::string> rows;
  const std::string text = runCommand(tmux_ + "capture-pane -p -t main 2>/dev/null").output;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string row = text.substr(start, end - start);
    row.erase(row.find_last_not_of(' ') + 1);
    rows.push_back(row);
    start = end + 1;
  }
  if (rows.size() < 25) rows.resize(25);
  return rows;
}

std::vector<std::string> TmuxSession::waitForRow(int row, const std::string& text) {
  std::vector<std::string> screen;
  const bool shown = pollUntil([&] {
    screen = rows();
    return screen[static_cast<std::size_t>(row)].rfind(text, 0) == 0;
  });
  if (!shown) {
    std::string all;
    for (const std::string& line : screen) all += line + "\n";
    ADD_FAILURE() << "row " << row << " does not begin with \"" << text << "\":\n" << all;
  }
  return screen;
}

int TmuxSession::waitForExit() {
  std::string status;
  if (!pollUntil([&] {
        status = readFile(statusFile_);
        return status.ends_with('\n') && query("#{pane_dead}") == "1";
      }))
    return -1;
  return std::atoi(status.c_str());
}

}  // namespace morvane::test
