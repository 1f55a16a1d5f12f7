// The manual pages of man/ and the programs' --help agree on the options: every option that
// --help shows is listed in the page's OPTIONS section, and the page lists no other; the README
// names every one of them too.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "support/drawing_builder.h"
#include "support/shell_command.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;

// The option names ("-l", "--level") in one line's text.
void addOptionNames(const std::string& text, std::set<std::string>& names) {
  static const std::regex kName(R"((?:^|[\s,\[|])(--?[A-Za-z0-9][A-Za-z0-9-]*))");
  for (std::sregex_iterator it(text.begin(), text.end(), kName), end; it != end; ++it) names.insert((*it)[1]);
}

// The options that --help shows: the lines of its option column, which begin after a few
// blanks with "-" ("  -l, --level 2.6|9|auto  the DXF level"); the names stand before the
// blanks that open the description. The description's own lines are indented further.
std::set<std::string> helpOptions(const std::string& help) {
  static const std::regex kOptionLine(R"(^ {1,8}(-.*?)(?:  .*)?$)");
  std::set<std::string> names;
  std::istringstream lines(help);
  std::smatch match;
  for (std::string line; std::getline(lines, line);)
    if (std::regex_match(line, match, kOptionLine)) addOptionNames(match[1], names);
  return names;
}

// The options that a page lists: the tags of the .TP paragraphs of its OPTIONS section, read
// without their font changes and with "\-" as "-".
std::set<std::string> pageOptions(const std::string& page) {
  static const std::regex kEscapes(R"(\\f[BIRP]|\\[&%]|")");
  std::set<std::string> names;
  std::istringstream lines(page);
  bool inOptions = false;
  bool tagNext = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(".SH", 0) == 0) inOptions = line == ".SH OPTIONS";
    if (!inOptions) continue;
    if (tagNext) {
      std::string tag = std::regex_replace(line, kEscapes, "");
      for (std::size_t at; (at = tag.find("\\-")) != std::string::npos;) tag.replace(at, 2, "-");
      if (tag.rfind('.', 0) == 0) tag.erase(0, std::min(tag.find(' '), tag.size()));  // a macro's name
      addOptionNames(tag, names);
    }
    tagNext = line == ".TP";
  }
  return names;
}

struct ProgramPage {
  const char* testName;
  const char* program;
  const char* binary;
  const char* page;  // in man/
};

void PrintTo(const ProgramPage& c, std::ostream* out) { *out << c.program; }

class ManPage : public ::testing::TestWithParam<ProgramPage> {};

TEST_P(ManPage, ListsTheOptionsThatHelpShows) {
  const ProgramPage& c = GetParam();
  const test::CommandResult help = test::runCommand(test::shellQuoted(c.binary) + " --help </dev/null");
  ASSERT_EQ(help.exitCode, 0) << help.output;
  const fs::path pagePath = fs::path(__FILE__).parent_path().parent_path() / "man" / c.page;
  const std::string page = test::readFile(pagePath.string());
  ASSERT_FALSE(page.empty()) << pagePath << " is missing or empty";

  const std::set<std::string> shown = helpOptions(help.output);
  const std::set<std::string> listed = pageOptions(page);
  EXPECT_FALSE(shown.empty()) << "no option found in the output of " << c.program << " --help:\n" << help.output;
  for (const std::string& option : shown)
    EXPECT_TRUE(listed.count(option)) << c.program << " --help shows " << option << ", which man/" << c.page
                                      << " does not list in its OPTIONS section (add a .TP paragraph for it)";
  for (const std::string& option : listed)
    EXPECT_TRUE(shown.count(option)) << "man/" << c.page << " lists " << option << " in its OPTIONS section, which "
                                     << c.program << " --help does not show";
}

// The README names an option as code: "`-o DIR`", "`--level`", "`--null` for ...".
TEST_P(ManPage, ReadmeNamesTheOptionsThatHelpShows) {
  const ProgramPage& c = GetParam();
  const test::CommandResult help = test::runCommand(test::shellQuoted(c.binary) + " --help </dev/null");
  ASSERT_EQ(help.exitCode, 0) << help.output;
  const fs::path readmePath = fs::path(__FILE__).parent_path().parent_path() / "README.md";
  const std::string readme = test::readFile(readmePath.string());
  ASSERT_FALSE(readme.empty()) << readmePath << " is missing or empty";
  for (const std::string& option : helpOptions(help.output)) {
    const bool named = std::any_of(std::begin(" `="), std::end(" `=") - 1,
                                   [&](char after) { return readme.find("`" + option + after) != std::string::npos; });
    EXPECT_TRUE(named) << c.program << " --help shows " << option << ", which README.md does not name as `" << option
                       << "`";
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, ManPage,
                         ::testing::Values(ProgramPage{"Morvane", "morvane", MORVANE_BINARY, "morvane.1"},
                                           ProgramPage{"MorvaneConvert", "morvane-convert", MORVANE_CONVERT_BINARY,
                                                       "morvane-convert.1"}),
                         [](const ::testing::TestParamInfo<ProgramPage>& info) { return info.param.testName; });

}  // namespace
}  // namespace morvane
