// scripts/merge_manifests.py, which merges the manifests of a batch's shards: the drawing lines
// as they stand and one summary, and the parts it refuses, naming them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "archive/manifest.h"
#include "support/corpus.h"
#include "support/drawing_builder.h"
#include "support/python_check.h"
#include "support/scratch_directory.h"

namespace morvane {
namespace {

using nlohmann::json;

Provenance shardProvenance(int part) {
  return {"morvane-convert", "0.1.0", {"--shard", std::to_string(part) + "/2", "--manifest", "m.jsonl", "D"}};
}

// The line of a drawing of SHA-256 `letter` 64 times, a copy of the file `copyOf` where given.
std::string drawingLine(const std::string& path, DrawingOutcomeKind outcome, int part, char letter = 'a',
                        const std::string& copyOf = "") {
  DrawingRecord record;
  record.drawing.path = path;
  record.drawing.file.sha256 = std::string(64, letter);
  record.outcome = outcome;
  record.copyOf = copyOf;
  return manifestLine(record, shardProvenance(part), "2024-05-01T09:30:00Z", false);
}

class ManifestMerge : public ::testing::Test {
 protected:
  void SetUp() override { MORVANE_REQUIRE(test::pythonMissing(false)); }
  test::CommandResult merge(const std::vector<std::string>& parts) {
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      paths.push_back(scratch.file("manifest-" + std::to_string(i + 1) + ".jsonl"));
      test::writeFile(paths.back(), parts[i]);
    }
    return test::runPythonScript("../scripts/merge_manifests.py", paths);
  }
  test::ScratchDirectory scratch;
};

// The lines as they stand but for the copies, which are found again across the parts: D/B.DWG of
// the second part is a copy of D/A.DWG of the first, D/E.DWG of D/D.DWG within the second as
// before; the copies are counted again.
TEST_F(ManifestMerge, DrawingLinesAsTheyStandAndTheCountsAddedUp) {
  const std::string first = drawingLine("D/A.DWG", DrawingOutcomeKind::translated, 1) +
                            drawingLine("D/C.DWG", DrawingOutcomeKind::failed, 1, 'c');
  const std::string second = drawingLine("D/B.DWG", DrawingOutcomeKind::translated, 2) +
                             drawingLine("D/D.DWG", DrawingOutcomeKind::translated, 2, 'd') +
                             drawingLine("D/E.DWG", DrawingOutcomeKind::translated, 2, 'd', "D/D.DWG");
  const test::CommandResult merged =
      merge({first + manifestSummaryLine({{"drawings", 2}, {"translated", 1}, {"failed", 1}, {"copies", 0}}, 2.5,
                                         shardProvenance(1), "2024-05-01T09:31:00Z"),
             second + manifestSummaryLine({{"drawings", 3}, {"translated", 3}, {"failed", 0}, {"copies", 1}}, 1.5,
                                          shardProvenance(2), "2024-05-01T09:32:00Z")});
  ASSERT_EQ(merged.exitCode, 0) << merged.output;
  const std::string lines = first + drawingLine("D/B.DWG", DrawingOutcomeKind::translated, 2, 'a', "D/A.DWG") +
                            drawingLine("D/D.DWG", DrawingOutcomeKind::translated, 2, 'd') +
                            drawingLine("D/E.DWG", DrawingOutcomeKind::translated, 2, 'd', "D/D.DWG");
  ASSERT_EQ(merged.output.substr(0, lines.size()), lines);
  const std::string summary = merged.output.substr(lines.size());
  EXPECT_EQ(json::parse(summary), json::parse(R"({
    "record": "summary", "drawings": 5, "translated": 4, "failed": 1, "copies": 2, "seconds": 2.5,
    "tool": "morvane-convert", "version": "0.1.0", "time": "2024-05-01T09:32:00Z",
    "parts": [
      {"file": ")" + scratch.file("manifest-1.jsonl") +
                                              R"(", "options": ["--shard", "1/2", "--manifest", "m.jsonl", "D"],
       "seconds": 2.5, "time": "2024-05-01T09:31:00Z"},
      {"file": ")" + scratch.file("manifest-2.jsonl") +
                                              R"(", "options": ["--shard", "2/2", "--manifest", "m.jsonl", "D"],
       "seconds": 1.5, "time": "2024-05-01T09:32:00Z"}]})"));
}

TEST_F(ManifestMerge, PartsThatAreNotWholeAreRefusedNamingThem) {
  const std::string line = drawingLine("D/A.DWG", DrawingOutcomeKind::translated, 1);
  const std::string summary =
      manifestSummaryLine({{"drawings", 1}, {"translated", 1}}, 1, shardProvenance(1), "2024-05-01T09:31:00Z");
  const std::string part = scratch.file("manifest-1.jsonl");
  struct Case {
    std::string text;
    std::string message;
  };
  for (const Case& c : {
           Case{line, part + " has no summary line: its run did not end; run that shard again"},
           Case{line + line.substr(0, 40), part + ", line 2 is cut short: the run that wrote it did not end"},
           Case{line + summary + line, part + ", line 3 follows the summary line"},
           Case{line + line + summary, part + ": its summary counts 1 drawings, its lines 2"},
           Case{"[1, 2]\n" + summary, part + ", line 1 is not a JSON object"},
       }) {
    const test::CommandResult merged = merge({c.text});
    EXPECT_EQ(merged.exitCode, 1) << c.message;
    EXPECT_EQ(merged.output, "merge_manifests.py: " + c.message + "\n");
  }
}

}  // namespace
}  // namespace morvane
