// morvane and morvane-convert run as programs in a scratch folder, for the tests of the two
// programs: their standard output, standard error and exit code, and the files of the folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/drawing_builder.h"
#include "support/scratch_directory.h"
#include "support/shell_command.h"

namespace morvane::test {

struct ProgramRun {
  int exitCode;
  std::string out;
  std::string err;
};

inline std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    result.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return result;
}

inline bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class ProgramFolder : public ::testing::Test {
 protected:
  // Runs `program` in the folder `directory` of the scratch folder, with `input` as its
  // standard input.
  ProgramRun run(const std::string& program, const std::string& directory, const std::vector<std::string>& arguments,
                 const std::string& input = "") {
    std::filesystem::create_directories(path(directory));
    writeFile(scratch.file("stdin"), input);
    std::string command = "cd ";
    command += shellQuoted(path(directory)) + " && timeout 120 " + shellQuoted(program);
    for (const std::string& argument : arguments) command.append(" ").append(shellQuoted(argument));
    command.append(" < ").append(shellQuoted(scratch.file("stdin")));
    command.append(" 2> ").append(shellQuoted(scratch.file("stderr")));
    const CommandResult result = runCommand(command);
    return {result.exitCode, result.output, readFile(scratch.file("stderr"))};
  }
  ProgramRun convert(const std::string& directory, const std::vector<std::string>& arguments) {
    return run(MORVANE_CONVERT_BINARY, directory, arguments);
  }
  // The main menu's choice 1, the name, the level's choice, a key after the summary, choice 0.
  ProgramRun morvane(const std::string& directory, const std::string& name, const std::string& levelChoice) {
    return run(MORVANE_BINARY, directory, {}, "1\n" + name + "\n" + levelChoice + "\n\n0\n");
  }

  std::string path(const std::string& relative) const { return scratch.file(relative); }
  void put(const std::string& relative, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path(relative)).parent_path());
    writeFile(path(relative), bytes);
  }
  std::string read(const std::string& relative) const { return readFile(path(relative)); }
  bool exists(const std::string& relative) const { return std::filesystem::exists(path(relative)); }
  // The names in `directory`, hidden ones included.
  std::set<std::string> names(const std::string& directory) const {
    std::set<std::string> result;
    for (const auto& entry : std::filesystem::directory_iterator(path(directory)))
      result.insert(entry.path().filename().string());
    return result;
  }

  ScratchDirectory scratch;
};

}  // namespace morvane::test
