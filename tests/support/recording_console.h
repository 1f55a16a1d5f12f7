// A scripted console that keeps the screen as it stood at every line read and key wait, so
// that a test can check each screen the user saw.
#pragma once

#include <string>
#include <vector>

#include "platform/console.h"

namespace morvane::test {

class RecordingConsole : public ScreenConsole {
 public:
  using ScreenConsole::ScreenConsole;
  std::string readLine() override {
    waits.push_back(screen());
    return ScreenConsole::readLine();
  }
  int waitKey() override {
    waits.push_back(screen());
    return ScreenConsole::waitKey();
  }

  std::vector<ScreenModel> waits;
};

}  // namespace morvane::test
