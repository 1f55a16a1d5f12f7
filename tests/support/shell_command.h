// Shell commands run from tests: quoting and the output and exit code of a command.
#pragma once

#include <string>

namespace morvane::test {

// `text` quoted for the shell.
std::string shellQuoted(const std::string& text);

struct CommandResult {
  std::string output;  // standard output
  int exitCode;        // -1 when the command did not end normally
};

// Runs `command` with /bin/sh.
CommandResult runCommand(const std::string& command);

}  // namespace morvane::test
