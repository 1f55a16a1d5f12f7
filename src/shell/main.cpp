// morvane: the interactive DWG to DXF translator. Its only arguments are a lone --help or
// --version; any other arguments are ignored.
#include <cstdio>
#include <exception>
#include <string_view>

#include "base/translation_stop.h"
#include "platform/terminal_console.h"
#include "shell/main_menu.h"

namespace {

const char* const kHelpText =
    "Usage: morvane [--help | --version]\n"
    "Translates DWG drawings of releases 2.6x (AC1003) and 9 (AC1004) into ASCII DXF files, one\n"
    "at a time, from a screen of menus: choose \"Create .dxf File\", type a drawing's name and\n"
    "choose the DXF level. \"File Utilities\" lists drawings and files, finds and copies them.\n"
    "Run it without arguments; other arguments are ignored.\n"
    "\n"
    "  --help     show this help\n"
    "  --version  show the version\n"
    "\n"
    "For whole folders of drawings, use morvane-convert (see morvane-convert --help).\n"
    "The README is the full guide (README.md, installed in share/doc/morvane); the manual pages\n"
    "are morvane(1) and morvane-convert(1).\n";

}  // namespace

int main(int argc, char** argv) {
  const std::string_view onlyArgument = argc == 2 ? argv[1] : "";
  if (onlyArgument == "--help") {
    std::fputs(kHelpText, stdout);
    return 0;
  }
  if (onlyArgument == "--version") {
    std::printf("morvane %s\n", MORVANE_VERSION);
    return 0;
  }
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
