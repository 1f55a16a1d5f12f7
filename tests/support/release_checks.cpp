#include "support/release_checks.h"

#include <gtest/gtest.h>

#include <string>

#include "support/drawing_builder.h"
#include "support/python_check.h"
#include "support/scratch_directory.h"
#include "support/shell_command.h"
#include "support/translate_in_memory.h"

namespace morvane::test {

std::size_t picturesOfVerifiedCatalogue(const std::string& program, const std::vector<std::filesystem::path>& paths,
                                        const std::string& level) {
  ScratchDirectory scratch;
  std::string command = shellQuoted(program) + " -q -l " + level + " --svg --verify --catalog " +
                        shellQuoted(scratch.file("c.sqlite")) + " -o " + shellQuoted(scratch.path());
  for (const std::filesystem::path& path : paths) command += " " + shellQuoted(path.string());
  const CommandResult result = runCommand(command + " 2>&1");
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_TRUE(std::filesystem::exists(scratch.file("c.sqlite")));
  std::size_t pictures = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(scratch.path()))
    if (entry.path().extension() == ".svg") ++pictures;
  return pictures;
}

void expectEzdxfLoads(const std::vector<std::filesystem::path>& drawings, OutputLevel level) {
  ScratchDirectory scratch;
  std::vector<std::string> arguments = {"check"};
  for (const std::filesystem::path& path : drawings) {
    const std::string dxf = scratch.file(path.stem().string() + ".dxf");
    writeFile(dxf, translateInMemory(readFile(path.string()), level).dxf);
    arguments.push_back(dxf);
  }
  const CommandResult result = runPythonScript("dxf_reader_check.py", arguments);
  EXPECT_EQ(result.exitCode, 0) << result.output;
}

void expectEzdxfLoadsAtRelease12(const std::vector<std::filesystem::path>& drawings) {
  expectEzdxfLoads(drawings, OutputLevel::release12);
}

}  // namespace morvane::test
