#include "support/python_check.h"

#include <unistd.h>

#include <filesystem>

namespace morvane::test {

namespace {

const char* const kPython = "/usr/bin/python3";

CommandResult runWith(const std::string& start, const std::vector<std::string>& arguments) {
  std::string command = std::string(kPython) + " " + start;
  for (const std::string& argument : arguments) command += " " + shellQuoted(argument);
  return runCommand(command + " 2>&1");
}

}  // namespace

std::string pythonMissing(bool withEzdxf) {
  if (access(kPython, X_OK) != 0) return std::string(kPython) + " is not installed";
  if (withEzdxf && runCommand(std::string(kPython) + " -c 'import ezdxf' 2>/dev/null").exitCode != 0)
    return "ezdxf is not installed for " + std::string(kPython) + " (Debian: python3-ezdxf)";
  return "";
}

CommandResult runPythonScript(const std::string& script, const std::vector<std::string>& arguments) {
  const std::filesystem::path tests = std::filesystem::path(__FILE__).parent_path().parent_path();
  return runWith(shellQuoted((tests / script).string()), arguments);
}

CommandResult runPython(const std::string& program, const std::vector<std::string>& arguments) {
  return runWith("-c " + shellQuoted(program), arguments);
}

}  // namespace morvane::test
