// TerminalConsole: the console on standard input and output. On a terminal it draws the screen
// model with ANSI/VT sequences in the top-left 80 x 25 area, reads lines with the terminal's own
// editing and keys through termios, and restores the terminal's settings at exit, at a fatal
// error and at a signal. Where standard output is no terminal it writes plain text.
// A terminal smaller than 80 x 25 (at the start and after every change of its size) is told so
// in one line, and the program goes on at a key or once the terminal is large enough; when both
// sides are terminals only, so that a script is never asked. After a change of size the whole
// screen is drawn again. The drawing, the reading of lines and the waits for keys are common to
// both systems (terminal_console.cpp); terminal_console_posix.cpp and terminal_console_win.cpp
// hold the system's part.
#pragma once

#include <chrono>

#include "platform/console.h"

namespace morvane {

class TerminalConsole : public Console {
 public:
  TerminalConsole();
  ~TerminalConsole() override;

  void clearWindow(int top, int bottom) override;
  void setCursor(int row, int column) override;
  void writeText(std::string_view text) override;
  using Console::writeText;
  void writeProgress(int row, int column, std::string_view text) override;
  std::string readLine() override;
  int waitKey() override;
  int pendingKey() override;
  void flush() override;
  const ScreenModel& screen() const override { return screen_; }

  // The text that tells the user that the terminal of `columns` x `rows` is too small, broken
  // between words into rows of `columns` (CR LF between them).
  static std::string smallTerminalNotice(int columns, int rows);

 private:
  void flushIfDue();
  void showPendingProgress();
  void emit(std::string_view bytes);
  std::string readInputLine();
  // A key read in the terminal's raw mode; kNoKey when a change of size came first, or (with
  // `wait` false) when no key had been typed.
  int readRawKey(bool wait);
  // After a change of size: the notice while the terminal is too small, then a whole redraw.
  void takeNewSize();
  // Whether the terminal's size is to be looked at again: at the start and after a change.
  bool sizeChangePending() const;

  static constexpr auto kFlushInterval = std::chrono::milliseconds(40);
  // readRawKey: standard input has ended (or the terminal has hung up).
  static constexpr int kInputEnded = -2;

  bool outputIsTerminal_;
  bool inputIsTerminal_;
  int terminalRows_ = ScreenModel::kRows;
  ScreenModel screen_;
  ScreenModel shown_;  // what the terminal shows now
  bool shownValid_ = false;
  std::string pendingProgress_;  // plain output: the last progress text not yet written
  std::chrono::steady_clock::time_point lastFlush_;
  static constexpr unsigned kProgressWritesPerClockRead = 64;
  unsigned progressWrites_ = 0;
  std::chrono::steady_clock::time_point lastKeyLook_;
};

}  // namespace morvane
