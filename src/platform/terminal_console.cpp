// The terminal console's drawing, its reading of lines and its waits for keys, common to both
// systems.
#include "platform/terminal_console.h"

#include <algorithm>

namespace morvane {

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
  if (sizeChangePending()) takeNewSize();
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
  if (sizeChangePending()) flush();
  const int key = readRawKey(false);
  if (key < 0) return kNoKey;
  // The key was echoed where the cursor stood when it was typed.
  shownValid_ = false;
  return key;
}

std::string TerminalConsole::smallTerminalNotice(int columns, int rows) {
  const std::string notice = formatText(
      "Morvane needs a terminal of 80 columns and 25 rows; this one has %d x %d. Enlarge it, or press a key to go on.",
      columns, rows);
  // Broken between words into rows of the terminal's width (a word wider than a row stands alone
  // on its row), each row ended with CR LF.
  std::string wrapped;
  std::size_t rowLength = 0;
  for (std::size_t start = 0; start < notice.size();) {
    const std::size_t end = std::min(notice.find(' ', start), notice.size());
    const std::size_t length = end - start;
    if (rowLength > 0 && rowLength + 1 + length > static_cast<std::size_t>(std::max(columns, 1))) {
      wrapped += "\r\n";
      rowLength = 0;
    }
    if (rowLength > 0) {
      wrapped += ' ';
      ++rowLength;
    }
    wrapped.append(notice, start, length);
    rowLength += length;
    start = end + 1;
  }
  return wrapped;
}

}  // namespace morvane
