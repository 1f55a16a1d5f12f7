#include "shell/main_menu.h"

#include "shell/create_dxf.h"
#include "shell/file_utilities.h"

namespace morvane {

void showTitle(Console& console) {
  console.writeText("\n%s", "    M O R V A N E ");
  console.writeText("\n%s", "    DWG to DXF translator, version " MORVANE_VERSION);
}

void drawMenu(Console& console, std::initializer_list<std::string_view> texts) {
  console.setCursor(7, 0);
  for (const std::string_view text : texts) console.writeText(text);
  console.writeText("\nEnter selection: ");
}

void drawMainMenu(Console& console) {
  drawMenu(console,
           {"Main Menu\n", "\n  0.  Exit Morvane", "\n  1.  Create .dxf File\n", "\n  2.  File Utilities\n\n"});
}

namespace {

void drawMainScreen(Console& console) {
  console.clearScreen();
  console.setCursor(0, 0);
  showTitle(console);
  drawMainMenu(console);
}

}  // namespace

int readMenuChoice(Shell& shell, int row, int column, char highestChoice) {
  Console& console = shell.console;
  const auto blankResponse = [&] {
    console.setCursor(row, column);
    console.writeText(std::string(shell.responseBuffer.size(), ' '));
    console.setCursor(row, column);
  };
  blankResponse();
  for (;;) {
    shell.responseBuffer = console.readLine();
    const std::string& response = shell.responseBuffer;
    if (response.size() == 1) {
      const unsigned char code = static_cast<unsigned char>(response[0]);
      const int digit = code & 0x7f;
      if (digit >= '0' && digit <= highestChoice) return (code & 0x80) ? 0 : digit - '0';
    }
    blankResponse();
  }
}

OutputLevel chooseOutputLevel(Shell& shell, OutputLevel offered) {
  Console& console = shell.console;
  console.setCursor(8, 0);
  console.writeText("Translate\n");
  console.writeText("\n  0.  Main Menu");
  console.writeText("\n  1.  Create 2.6x dxf file");
  const bool bothLevels = offered != OutputLevel::release26;
  if (bothLevels) console.writeText("\n  2.  Create Release 9 dxf file");
  console.writeText("\n\nEnter Selection: ");
  const int choice = bothLevels ? readMenuChoice(shell, 14, 17, '2') : readMenuChoice(shell, 13, 17, '1');
  if (choice == 1) return OutputLevel::release26;
  if (choice == 2) return OutputLevel::release9;
  return OutputLevel::mainMenu;
}

int mainMenu(Shell& shell) {
  Console& console = shell.console;
  for (;;) {
    drawMainScreen(console);
    for (bool redraw = false; !redraw;) {
      const int choice = readMenuChoice(shell, 15, 17, '2');
      if (choice == 0) {
        console.writeText("\n\n\nEnd Morvane\n");
        console.flush();
        return 0;
      }
      if (choice == 1) {
        console.writeText("\ncreate .dxf");
        const auto drawing = selectDrawing(shell);
        if (!drawing) continue;
        createDxf(shell, *drawing);
      } else {
        console.writeText("\nfile utilities");
        fileUtilitiesMenu(shell);
      }
      redraw = true;
    }
  }
}

}  // namespace morvane
