// morvane's only arguments: a lone --help or --version prints its text and ends at once,
// without a screen and without reading standard input; with any other arguments the menus
// start (tested in morvane_e2e_test.cpp).
#include <gtest/gtest.h>

#include <string>

#include "support/shell_command.h"

namespace morvane {
namespace {

// Runs morvane with `arguments`, standard input empty; the output holds both streams.
test::CommandResult runMorvane(const std::string& arguments) {
  return test::runCommand(test::shellQuoted(MORVANE_BINARY) + " " + arguments + " </dev/null 2>&1");
}

TEST(MorvaneOptions, VersionIsTheProjectsVersion) {
  const test::CommandResult result = runMorvane("--version");
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.output, "morvane " MORVANE_VERSION "\n");
}

TEST(MorvaneOptions, HelpSaysWhatTheProgramDoesAndWhereToReadMore) {
  const test::CommandResult result = runMorvane("--help");
  EXPECT_EQ(result.exitCode, 0);
  const std::string& help = result.output;
  EXPECT_EQ(help.rfind("Usage: morvane [--help | --version]\n", 0), 0u) << help;
  for (const char* part : {"into ASCII DXF files", "\n  --help     show this help\n",
                           "\n  --version  show the version\n", "use morvane-convert", "README"})
    EXPECT_NE(help.find(part), std::string::npos) << part << " in:\n" << help;
  EXPECT_EQ(help.find("M O R V A N E"), std::string::npos) << "no screen is drawn";
}

}  // namespace
}  // namespace morvane
