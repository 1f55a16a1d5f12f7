// morvane: the interactive DWG to DXF translator. Its arguments are ignored.
#include <cstdio>
#include <exception>

#include "platform/terminal_console.h"
#include "base/translation_stop.h"
#include "shell/main_menu.h"

int main() {
  morvane::TerminalConsole console;
  morvane::Shell shell(console);
  try {
    return morvane::mainMenu(shell);
  } catch (const morvane::TranslationStop& stop) {
    console.writeText(stop.consoleText());
    console.flush();
    return stop.exitCode();
  } catch (const morvane::InputEnded&) {
    console.writeText("\n\nerror : end of input\n");
    console.flush();
    return 1;
  } catch (const std::exception& failure) {
    // Any other failure (memory exhausted) still ends through the console's restoring destructor.
    console.writeText("\n\nerror : %s\n", failure.what());
    console.flush();
    return 1;
  }
}
