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

constexpr auto kFlushInterval = std::chrono::milliseconds(40);
// readRawKey: standard input has ended (or the terminal has hung up).
constexpr int kInputEnded = -2;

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

void TerminalConsole::clearWindow(int top, int bottom) {
  showPendingProgress();
  screen_.clearWindow(top, bottom);
}

void TerminalConsole::setCursor(int row, int column) {
  showPendingProgress();
  screen_.setCursor(row, column);
}

void TerminalConsole::writeText(std::string_view text) {
  showPendingProgress();
  screen_.write(text);
  if (!outputIsTerminal_) {
    emit(text);
    return;
  }
  flushIfDue();
}

void TerminalConsole::writeProgress(int row, int column, std::string_view text) {
  screen_.setCursor(row, column);
  screen_.write(text);
  // The clock is read once every few dozen records: a drawing of a million records is written
  // faster than the screen could show each number.
  if (outputIsTerminal_) {
    if (++progressWrites_ % kProgressWritesPerClockRead == 0) flushIfDue();
  } else
    pendingProgress_.assign(text);
}

void TerminalConsole::showPendingProgress() {
  if (pendingProgress_.empty()) return;
  emit(pendingProgress_);
  pendingProgress_.clear();
}

void TerminalConsole::flushIfDue() {
  const auto now = std::chrono::steady_clock::now();
  if (now - lastFlush_ >= kFlushInterval) flush();
}

// Draws on the terminal what differs between the screen model and what the terminal shows.
void TerminalConsole::flush() {
  showPendingProgress();
  lastFlush_ = std::chrono::steady_clock::now();
  if (!outputIsTerminal_) return;
  if (sizeChanged) takeNewSize();
  std::string out;
  if (!shownValid_) {
    // Scroll within the 25 rows of the screen, as the 80 x 25 display does, where the terminal
    // has them; a change of size has reset the scrolling region.
    out += terminalRows_ >= ScreenModel::kRows ? "\x1b[0m\x1b[1;25r" : "\x1b[0m\x1b[r";
    out += "\x1b[H\x1b[2J";
    shown_ = ScreenModel();
    shownValid_ = true;
  }
  for (int row = 0; row < ScreenModel::kRows; ++row) {
    int first = 0;
    while (first < ScreenModel::kColumns && screen_.at(row, first) == shown_.at(row, first)) ++first;
    if (first == ScreenModel::kColumns) continue;
    int last = ScreenModel::kColumns - 1;
    while (screen_.at(row, last) == shown_.at(row, last)) --last;
    out += formatText("\x1b[%d;%dH", row + 1, first + 1);
    // The last cell of the last row is written without moving past it, so nothing scrolls.
    // A control byte of a typed line (an arrow key's escape sequence) is shown as '?', never sent.
    for (const char c : screen_.textAt(row, first, last - first + 1))
      out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
  }
  out += formatText("\x1b[%d;%dH", screen_.cursorRow() + 1, screen_.cursorColumn() + 1);
  emit(out);
  shown_ = screen_;
}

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

std::string TerminalConsole::readLine() {
  flush();
  const std::string line = readInputLine();
  screen_.write(line);
  screen_.write("\n");
  if (inputIsTerminal_) {
    // The terminal echoed the line where its cursor stood when the keys came, which for keys
    // typed ahead is not where the line was asked for: the next flush draws the whole screen.
    shownValid_ = false;
  } else if (outputIsTerminal_) {
    flush();
  } else {
    emit(line);
    emit("\n");
  }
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
    emit(
        formatText("Morvane needs a terminal of 80 columns and 25 rows; this one has %d x %d. Enlarge it, or "
                   "press a key to go on.",
                   int{size.ws_col}, int{size.ws_row}));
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

int TerminalConsole::waitKey() {
  flush();
  // A script's every line is a key that goes on, so that its lines go where they always went.
  if (!inputIsTerminal_) {
    readInputLine();
    return '\n';
  }
  for (;;) {
    const int key = readRawKey(true);
    // A key typed before the wait began was echoed where the cursor then stood.
    shownValid_ = false;
    if (key == kInputEnded) throw InputEnded();
    if (key != kNoKey) return key;
    flush();
  }
}

int TerminalConsole::pendingKey() {
  if (!inputIsTerminal_) return kNoKey;
  const auto now = std::chrono::steady_clock::now();
  if (now - lastKeyLook_ < kFlushInterval) return kNoKey;
  lastKeyLook_ = now;
  if (sizeChanged) flush();
  const int key = readRawKey(false);
  if (key < 0) return kNoKey;
  // The key was echoed where the cursor stood when it was typed.
  shownValid_ = false;
  return key;
}

}  // namespace morvane
