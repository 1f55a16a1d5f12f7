// The terminal console on POSIX systems.
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "platform/terminal_console.h"

namespace morvane {

namespace {

// The settings to restore, kept where a signal handler can reach them.
struct termios savedSettings;
volatile sig_atomic_t settingsChanged = 0;
volatile sig_atomic_t drawingOnTerminal = 0;
// Set at the start and by SIGWINCH: the terminal's size is to be looked at again.
volatile sig_atomic_t sizeChanged = 0;

void writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

void restoreTerminal() {
  if (settingsChanged) {
    tcsetattr(STDIN_FILENO, TCSANOW, &savedSettings);
    settingsChanged = 0;
  }
  if (drawingOnTerminal) {
    // The whole terminal scrolls again, and the shell goes on below the 25 rows, on a new line.
    static const char reset[] = "\x1b[r\x1b[0m\x1b[25;1H\n";
    writeAll(STDOUT_FILENO, reset, sizeof reset - 1);
  }
}

void onSignal(int signal) {
  restoreTerminal();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void onResize(int) { sizeChanged = 1; }

}  // namespace

TerminalConsole::TerminalConsole()
    : outputIsTerminal_(isatty(STDOUT_FILENO) == 1), inputIsTerminal_(isatty(STDIN_FILENO) == 1) {
  if (inputIsTerminal_) tcgetattr(STDIN_FILENO, &savedSettings);
  if (outputIsTerminal_) {
    drawingOnTerminal = 1;
    sizeChanged = 1;
    // Without SA_RESTART: a read that waits for the user ends, and the screen is drawn anew.
    struct sigaction resize = {};
    resize.sa_handler = onResize;
    sigemptyset(&resize.sa_mask);
    sigaction(SIGWINCH, &resize, nullptr);
  }
  // SIGBUS: the mapped drawing was cut short by another program while it was read.
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT, SIGBUS}) std::signal(signal, onSignal);
  lastFlush_ = std::chrono::steady_clock::now();
}

TerminalConsole::~TerminalConsole() {
  flush();
  std::signal(SIGWINCH, SIG_DFL);
  restoreTerminal();
  drawingOnTerminal = 0;
}

void TerminalConsole::emit(std::string_view bytes) { writeAll(STDOUT_FILENO, bytes.data(), bytes.size()); }

bool TerminalConsole::sizeChangePending() const { return sizeChanged != 0; }

std::string TerminalConsole::readInputLine() {
  std::string line;
  char c;
  for (;;) {
    const ssize_t got = ::read(STDIN_FILENO, &c, 1);
    if (got < 0 && errno == EINTR) {
      if (sizeChanged) flush();
      continue;
    }
    if (got <= 0) {
      if (line.empty()) throw InputEnded();
      return line;
    }
    if (c == '\n') break;
    line.push_back(c);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

void TerminalConsole::takeNewSize() {
  sizeChanged = 0;
  shownValid_ = false;
  for (;;) {
    struct winsize size;
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0) return;
    terminalRows_ = size.ws_row;
    if (!inputIsTerminal_ || (size.ws_col >= ScreenModel::kColumns && size.ws_row >= ScreenModel::kRows)) return;
    emit("\x1b[0m\x1b[r\x1b[H\x1b[2J");
    emit(smallTerminalNotice(size.ws_col, size.ws_row));
    // A key: the program goes on at this size. Another change of size: the size is looked at again.
    if (readRawKey(true) != kNoKey || !sizeChanged) return;
    sizeChanged = 0;
  }
}

int TerminalConsole::readRawKey(bool wait) {
  struct termios raw = savedSettings;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = wait ? 1 : 0;
  raw.c_cc[VTIME] = 0;
  settingsChanged = 1;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  unsigned char key;
  ssize_t got;
  do got = ::read(STDIN_FILENO, &key, 1);
  while (got < 0 && errno == EINTR && !sizeChanged);
  // Interrupted by a change of size, or (not waiting) no key typed: no key.
  const bool noKey = (got < 0 && errno == EINTR) || (got == 0 && !wait);
  int result = got == 1 ? key : noKey ? kNoKey : kInputEnded;
  // The rest of an escape sequence that one key sends belongs to the same key.
  struct pollfd input = {STDIN_FILENO, POLLIN, 0};
  while (result == kEscape && poll(&input, 1, 30) == 1) {
    unsigned char rest[32];
    if (::read(STDIN_FILENO, rest, sizeof rest) <= 0) break;
    result = kOtherKey;
  }
  tcsetattr(STDIN_FILENO, TCSANOW, &savedSettings);
  settingsChanged = 0;
  return result;
}

}  // namespace morvane
