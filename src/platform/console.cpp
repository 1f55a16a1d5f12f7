#include "platform/console.h"

namespace morvane {

std::string ScreenConsole::nextInput() {
  if (nextLine_ >= input_.size()) throw InputEnded();
  return input_[nextLine_++];
}

std::string ScreenConsole::readLine() {
  std::string line = nextInput();
  screen_.write(line);
  screen_.write("\n");
  return line;
}

int ScreenConsole::waitKey() {
  const std::string line = nextInput();
  ++keysWaited_;
  return line.empty() ? '\n' : static_cast<unsigned char>(line[0]);
}

int ScreenConsole::pendingKey() {
  return nextPending_ < typedWhileWorking.size() ? typedWhileWorking[nextPending_++] : kNoKey;
}

}  // namespace morvane
