#include "support/python_check.h"

#include <unistd.h>

#include <filesystem>

namespace morvane::test {

namespace {

const char* const kPython = "/usr/bin/python3";

CommandResult runWith(const std::string& start, const std::vector<std::string>& arguments,
                      const std::string& environment = "") {
  std::string command = environment + kPython + " " + start;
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

CommandResult runPythonScriptOnBuild(const std::string& script, const std::vector<std::string>& arguments) {
  const std::string preload = MORVANE_SANITIZER_PRELOAD;
  const std::string environment =
      preload.empty() ? ""
                      : "env LD_PRELOAD=" + shellQuoted(preload) + " ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 ";
  const std::filesystem::path tests = std::filesystem::path(__FILE__).parent_path().parent_path();
  return runWith(shellQuoted((tests / script).string()), arguments, environment);
}

CommandResult runPython(const std::string& program, const std::vector<std::string>& arguments) {
  return runWith("-c " + shellQuoted(program), arguments);
}

std::string libreCadMissing() {
  for (const char* tool : {"/usr/bin/librecad", "/usr/bin/pdftoppm"})
    if (access(tool, X_OK) != 0) return std::string(tool) + " is not installed (Debian: librecad, poppler-utils)";
  return "";
}

}  // namespace morvane::test
