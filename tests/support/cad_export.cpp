#include "support/cad_export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "support/corpus.h"
#include "support/drawing_builder.h"
#include "support/dxf_entities.h"
#include "support/python_check.h"
#include "support/scratch_directory.h"
#include "support/translate_in_memory.h"

namespace morvane::test {

namespace {

// The entries of the TABLES section of a DXF text, "KIND#n" each, in order.
std::vector<std::string> tableEntries(std::string_view dxf) {
  std::vector<std::string> entries;
  std::map<std::string, int> seen;
  std::string section;
  const auto pairs = pairsOf(dxf);
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const auto& [code, value] = pairs[i];
    if (code == 2 && i > 0 && pairs[i - 1].second == "SECTION") section = value;
    if (section == "TABLES" && code == 0 && value != "TABLE" && value != "ENDTAB" && value != "ENDSEC")
      entries.push_back(value + "#" + std::to_string(seen[value]++));
  }
  return entries;
}

}  // namespace

void expectAgreesWithExport(const std::string& name, OutputLevel level, const ExportDifferences& differences) {
  SCOPED_TRACE(name);
  const std::filesystem::path folder = releasesFolder("reference");
  const MemoryTranslation ours = translateInMemory(readFile((folder / (name + ".dwg")).string()), level);
  ASSERT_FALSE(ours.stop) << ours.stop->reason();
  const std::string exported = readFile((folder / (name + ".dxf")).string());
  const auto ourVariables = headerVariables(ours.dxf), theirVariables = headerVariables(exported);
  for (const auto& [variable, groups] : theirVariables) {
    SCOPED_TRACE(variable);
    if (!ourVariables.count(variable)) {
      EXPECT_TRUE(differences.exportOnly.count(variable)) << "the export has it, the translation not";
      continue;
    }
    const auto& mine = ourVariables.at(variable);
    ASSERT_EQ(mine.size(), groups.size());
    for (std::size_t i = 0; i < groups.size(); ++i) {
      if (!differences.codesApart.count(variable)) {
        EXPECT_EQ(mine[i].first, groups[i].first);
      }
      if (!differences.valuesApart.count(variable)) {
        EXPECT_TRUE(sameValue(mine[i].second, groups[i].second)) << mine[i].second << " here, " << groups[i].second;
      }
    }
  }
  for (const auto& [variable, groups] : ourVariables)
    if (!theirVariables.count(variable)) {
      EXPECT_TRUE(differences.translationOnly.count(variable))
          << variable << ": the translation has it, the export not";
    }
  if (differences.exportOrder) {
    // The names of each HEADER, without those that only one of them holds.
    const auto namesIn = [](std::string_view dxf, const auto& other) {
      std::vector<std::string> names;
      for (const auto& [code, value] : pairsOf(dxf.substr(0, dxf.find("ENDSEC"))))
        if (code == 9 && other.count(value)) names.push_back(value);
      return names;
    };
    EXPECT_EQ(namesIn(ours.dxf, theirVariables), namesIn(exported, ourVariables));
  }
  for (const std::string& entry : tableEntries(exported)) {
    const auto theirs = groupsAt(exported, entry);
    const auto mine = groupsAt(ours.dxf, entry);
    EXPECT_EQ(mine.size(), theirs.size()) << entry;
    const std::string kind = entry.substr(0, entry.find('#'));
    for (const auto& [code, value] : theirs) {
      if (differences.entryGroupsApart.count(kind + " " + std::to_string(code))) continue;
      bool agrees = false;
      for (const auto& [myCode, myValue] : mine) agrees = agrees || (myCode == code && sameValue(myValue, value));
      EXPECT_TRUE(agrees) << entry << " group " << code << " " << value;
    }
  }
  ScratchDirectory scratch;
  const std::string dxf = scratch.file(name + ".dxf");
  writeFile(dxf, ours.dxf);
  const CommandResult result =
      runPythonScript("dxf_reader_check.py", {"compare", dxf, (folder / (name + ".dxf")).string()});
  EXPECT_EQ(result.exitCode, 0) << result.output;
}

}  // namespace morvane::test
