// TerminalConsole: the console on standard input and output. On a terminal it draws the screen
// model with ANSI/VT sequences in the top-left 80 x 25 area, reads lines with the terminal's own
// editing and keys through termios, and restores the terminal's settings at exit, at a fatal
// error and at a signal. Where standard output is no terminal it writes plain text.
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
  void waitKey() override;
  void flush() override;
  const ScreenModel& screen() const override { return screen_; }

 private:
  void flushIfDue();
  void showPendingProgress();
  void emit(std::string_view bytes);
  std::string readInputLine();

  bool outputIsTerminal_;
  bool inputIsTerminal_;
  ScreenModel screen_;
  ScreenModel shown_;  // what the terminal shows now
  bool shownValid_ = false;
  std::string pendingProgress_;  // plain output: the last progress text not yet written
  std::chrono::steady_clock::time_point lastFlush_;
  static constexpr unsigned kProgressWritesPerClockRead = 64;
  unsigned progressWrites_ = 0;
};

}  // namespace morvane
