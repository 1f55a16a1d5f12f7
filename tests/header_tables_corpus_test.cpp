// The HEADER and TABLES sections of real drawings: every header__* drawing translates with both
// sections complete, and the reference drawings agree with the DXF files that the CAD program
// exported from them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>

#include "support/corpus.h"
#include "support/drawing_builder.h"
#include "support/translate_in_memory.h"
#include "translate/translate_drawing.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;
using Groups = std::vector<std::pair<int, std::string>>;

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string trimmed(std::string_view text) {
  const std::size_t begin = text.find_first_not_of(" \t\r");
  if (begin == std::string_view::npos) return "";
  return std::string(text.substr(begin, text.find_last_not_of(" \t\r") - begin + 1));
}

// The group-code/value pairs of a DXF text (CR LF or LF line ends).
Groups readPairs(std::string_view text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  Groups pairs;
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2) pairs.emplace_back(std::atoi(lines[i].c_str()), lines[i + 1]);
  return pairs;
}

// What the HEADER and TABLES sections of a DXF text hold.
struct DxfContent {
  std::map<std::string, Groups> variables;  // "$ANGBASE" -> its groups
  std::map<std::string, Groups> entries;    // "LAYER/WALLS" -> its groups
  std::vector<std::string> tables;          // tables closed by ENDTAB, in order
  std::vector<std::string> sections;        // sections closed by ENDSEC, in order
};

DxfContent readDxf(std::string_view text) {
  DxfContent dxf;
  std::string section, table, awaited;  // awaited: "SECTION" or "TABLE" until its name follows
  std::string entryKind;
  Groups entry;
  Groups* groups = nullptr;
  const auto endEntry = [&] {
    if (entryKind.empty()) return;
    std::string name;
    for (const auto& [code, value] : entry)
      if (code == 2) name = value;
    dxf.entries[entryKind + "/" + name] = entry;
    entryKind.clear();
    entry.clear();
  };
  for (const auto& [code, value] : readPairs(text)) {
    if (!awaited.empty() && code == 2) {
      (awaited == "SECTION" ? section : table) = value;
      awaited.clear();
    } else if (code == 0) {
      endEntry();
      groups = nullptr;
      if (value == "SECTION" || value == "TABLE") {
        awaited = value;
      } else if (value == "ENDSEC") {
        dxf.sections.push_back(section);
        section.clear();
      } else if (value == "ENDTAB") {
        dxf.tables.push_back(table);
      } else if (section == "TABLES") {
        entryKind = value;
        groups = &entry;
      }
    } else if (section == "HEADER" && code == 9) {
      groups = &dxf.variables[value];
    } else if (groups) {
      groups->emplace_back(code, value);
    }
  }
  endEntry();
  return dxf;
}

std::vector<OutputLevel> offeredLevels(const std::string& drawing) {
  if (classifyVersion(std::string_view(drawing).substr(0, 6)) == OutputLevel::release26)
    return {OutputLevel::release26};
  return {OutputLevel::release26, OutputLevel::release9};
}

std::vector<fs::path> drawingsIn(const fs::path& folder, std::string_view prefix) {
  std::vector<fs::path> drawings = test::drawingsBelow(folder);
  std::erase_if(drawings, [&](const fs::path& path) { return !lower(path.filename().string()).starts_with(prefix); });
  return drawings;
}

TEST(HeaderTablesCorpusTest, EveryHeaderDrawingHasCompleteHeaderAndTables) {
  const fs::path folder = test::corpusFolder("ac1003");
  MORVANE_REQUIRE(test::folderMissing(folder));
  // Names that do not map plainly ("ltscale" -> "$LTSCALE") to the variable they change.
  const std::map<std::string, std::string> changedByName = {{"angle_base", "$ANGBASE"}, {"user_real_5", "$USERR5"}};
  std::map<std::string, Groups> blank;
  for (const fs::path& path : drawingsIn(folder, "header__blank"))
    blank = readDxf(test::translateInMemory(test::readFile(path.string()), OutputLevel::release26).dxf).variables;
  for (const fs::path& path : drawingsIn(folder, "header__")) {
    const std::string drawing = test::readFile(path.string());
    for (OutputLevel level : offeredLevels(drawing)) {
      const DxfContent dxf = readDxf(test::translateInMemory(drawing, level).dxf);
      SCOPED_TRACE(path.filename().string() + " at level " + std::to_string(static_cast<int>(level)));
      ASSERT_GE(dxf.sections.size(), 2u);
      EXPECT_EQ(dxf.sections[0], "HEADER");
      EXPECT_EQ(dxf.sections[1], "TABLES");
      EXPECT_EQ(dxf.tables, (std::vector<std::string>{"LTYPE", "LAYER", "STYLE", "VIEW"}));
      EXPECT_EQ(dxf.variables.size(), level == OutputLevel::release26 ? 81u : 86u);
      // The variable that the drawing's name says it changed is among those that differ from the blank drawing's.
      const std::string stem = lower(path.stem().string()).substr(8);
      std::string variable = "$";
      for (char c : stem)
        if (c != '_') variable += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (const auto known = changedByName.find(stem); known != changedByName.end()) variable = known->second;
      if (blank.empty() || level != OutputLevel::release26 || !dxf.variables.count(variable)) continue;
      EXPECT_NE(dxf.variables.at(variable), blank[variable]) << variable << " is as in the blank drawing";
    }
  }
}

bool asNumber(const std::string& text, double& value) {
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return !text.empty() && end == text.c_str() + text.size();
}

// Each group of `ours` against the same occurrence of its code in `theirs`, when theirs has it.
void compareGroups(const std::string& label, const Groups& ours, const Groups& theirs,
                   std::vector<std::string>& differences) {
  std::map<int, std::size_t> seen;
  for (const auto& [code, value] : ours) {
    std::size_t occurrence = seen[code]++;
    for (const auto& [theirCode, theirValue] : theirs) {
      if (theirCode != code || occurrence-- > 0) continue;
      const std::string a = trimmed(value), b = trimmed(theirValue);
      double x, y;
      const bool same = asNumber(a, x) && asNumber(b, y) ? std::fabs(x - y) <= 1e-6 : a == b;
      if (!same)
        differences.push_back(label + " group " + std::to_string(code) + ": " + a + " here, " + b + " exported");
      break;
    }
  }
}

TEST(HeaderTablesCorpusTest, ReferenceDrawingsAgreeWithTheExportedDxf) {
  const fs::path folder = test::corpusFolder("reference");
  MORVANE_REQUIRE(test::folderMissing(folder));
  for (const fs::path& path : drawingsIn(folder, "")) {
    fs::path exported;
    for (const fs::directory_entry& file : fs::directory_iterator(folder))
      if (lower(file.path().stem().string()) == lower(path.stem().string()) &&
          lower(file.path().extension().string()) == ".dxf")
        exported = file.path();
    if (exported.empty()) continue;
    const std::string drawing = test::readFile(path.string());
    const DxfContent ours = readDxf(test::translateInMemory(drawing, offeredLevels(drawing).back()).dxf);
    const DxfContent theirs = readDxf(test::readFile(exported.string()));
    std::vector<std::string> differences;
    for (const auto& [name, groups] : ours.variables)
      if (theirs.variables.count(name)) compareGroups(name, groups, theirs.variables.at(name), differences);
    for (const auto& [name, groups] : ours.entries)
      if (theirs.entries.count(name)) compareGroups(name, groups, theirs.entries.at(name), differences);
    std::string list;
    for (const std::string& difference : differences) list += "\n  " + difference;
    EXPECT_TRUE(differences.empty()) << path.filename() << " differs from " << exported.filename() << ":" << list;
  }
}

}  // namespace
}  // namespace morvane
