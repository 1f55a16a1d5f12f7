// The interactive shell's state and its menus: the main menu, the one-digit response reader,
// the "Translate" level menu and the title block.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "run/translation_run.h"

namespace morvane {

struct Shell {
  explicit Shell(Console& console) : console(console) {}
  Console& console;
  // The line last read by readMenuChoice; its length is what the next call blanks.
  std::string responseBuffer;
};

// The main menu loop; returns the exit code when the user chooses "Exit" (0). A fatal condition
// of a run leaves it as TranslationStop, the end of standard input as InputEnded.
int mainMenu(Shell& shell);
void showTitle(Console& console);
// A menu at row 7: its title and items as `texts`, then the prompt "Enter selection: ".
void drawMenu(Console& console, std::initializer_list<std::string_view> texts);
void drawMainMenu(Console& console);
// Reads a one-character response at (row, column) until it lies between '0' and highestChoice.
int readMenuChoice(Shell& shell, int row, int column, char highestChoice);
// The "Translate" menu for the level the drawing allows; gives the level chosen, or mainMenu.
OutputLevel chooseOutputLevel(Shell& shell, OutputLevel offered);

}  // namespace morvane
