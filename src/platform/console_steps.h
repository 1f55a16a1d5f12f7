// The Windows console without virtual-terminal processing (SetConsoleMode refuses it): the few
// sequences that the terminal console writes read back into steps for the console API. "ESC[r;cH"
// places the cursor, "ESC[H" homes it, "ESC[2J" clears the window; the scrolling region
// ("ESC[1;25r") and the attributes' reset ("ESC[0m") need no step, since the screens never write
// past the last cell and set no attribute. Windows only (console_steps_win.cpp).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace morvane {

struct ConsoleStep {
  enum class Kind { text, cursor, clearWindow };
  Kind kind = Kind::text;
  std::string text;         // Kind::text: the characters, UTF-8
  int row = 0, column = 0;  // Kind::cursor: counted from 0 at the window's top left

  bool operator==(const ConsoleStep&) const = default;
};

// The steps that `bytes` stand for, in order; a sequence of another kind, or one cut off at the
// end, gives none.
std::vector<ConsoleStep> consoleSteps(std::string_view bytes);

}  // namespace morvane
