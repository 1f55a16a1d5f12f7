// Console: the primitives through which the program touches the screen and the keyboard.
// Every implementation keeps a ScreenModel, which is the truth for cursorRow and for tests.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/format_text.h"
#include "platform/screen_model.h"

namespace morvane {

// Thrown by readLine and waitKey when standard input has ended.
class InputEnded : public std::runtime_error {
 public:
  InputEnded() : std::runtime_error("standard input ended") {}
};

class Console {
 public:
  virtual ~Console() = default;

  void clearScreen() { clearWindow(0, ScreenModel::kRows - 1); }
  virtual void clearWindow(int top, int bottom) = 0;
  virtual void setCursor(int row, int column) = 0;
  int cursorRow() const { return screen().cursorRow(); }
  virtual void writeText(std::string_view text) = 0;
  // `format` filled with `args` (see format_text.h); the compiler checks that they fit.
  template <typename... Args>
  void writeText(FormatFor<Args...> format, const Args&... args) {
    writeText(std::string_view(formatText(format, args...)));
  }
  // Text at (row, column) that is rewritten often (the record number): shown on a terminal at
  // most a few dozen times a second, and only its last value where the output is no terminal.
  virtual void writeProgress(int row, int column, std::string_view text) = 0;
  // One typed line, without its line end; the cursor then stands at column 0 of the next row.
  virtual std::string readLine() = 0;
  // Keys as waitKey and pendingKey give them: the key's byte, kEscape for Esc alone, kOtherKey
  // for a key that sends a sequence of bytes (an arrow, a function key).
  static constexpr int kEscape = 0x1b;
  static constexpr int kOtherKey = 0;
  static constexpr int kNoKey = -1;
  // One key, consumed without echo.
  virtual int waitKey() = 0;
  // A key typed while the program works, consumed, or kNoKey when none was typed; never waits,
  // and may be asked often: a terminal looks at its keyboard a few dozen times a second, the
  // first time at once. Where standard input is no terminal it is kNoKey: a script's lines are
  // all for readLine and waitKey.
  virtual int pendingKey() { return kNoKey; }
  // Shows everything written so far.
  virtual void flush() {}

  virtual const ScreenModel& screen() const = 0;
};

// A console that only keeps the screen model and reads its input from a list of lines: one
// line per readLine and one per waitKey, whose key is the line's first byte ("\x1b" is Esc,
// "" is Enter). pendingKey takes the keys of `typedWhileWorking` in turn. For tests and for runs
// without a screen.
class ScreenConsole : public Console {
 public:
  explicit ScreenConsole(std::vector<std::string> input = {}) : input_(std::move(input)) {}

  void clearWindow(int top, int bottom) override { screen_.clearWindow(top, bottom); }
  void setCursor(int row, int column) override { screen_.setCursor(row, column); }
  void writeText(std::string_view text) override {
    screen_.write(text);
    output_.append(text);
  }
  using Console::writeText;
  void writeProgress(int row, int column, std::string_view text) override {
    screen_.setCursor(row, column);
    screen_.write(text);
  }
  std::string readLine() override;
  int waitKey() override;
  int pendingKey() override;
  const ScreenModel& screen() const override { return screen_; }

  void addInput(std::string line) { input_.push_back(std::move(line)); }
  // Keys that pendingKey gives, one per call, kNoKey for a call that finds none; then kNoKey.
  std::vector<int> typedWhileWorking;
  // Everything written with writeText, in order (progress texts excluded).
  const std::string& output() const { return output_; }
  int keysWaited() const { return keysWaited_; }

 private:
  std::string nextInput();

  ScreenModel screen_;
  std::vector<std::string> input_;
  std::size_t nextLine_ = 0;
  std::size_t nextPending_ = 0;
  std::string output_;
  int keysWaited_ = 0;
};

}  // namespace morvane
