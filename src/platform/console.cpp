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

void ScreenConsole::waitKey() {
  nextInput();
  ++keysWaited_;
}

}  // namespace morvane
