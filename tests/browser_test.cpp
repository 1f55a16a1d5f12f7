// The pictures and the index in a real browser (browser_check.py beside this file drives Chromium
// headless and LibreCAD): the reference drawings' pictures, the index of the corpus converted
// with --svg, and a drawing whose text holds a script. The screenshots stay in the test's
// working folder, screenshots/ (the README shows two of them).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "archive/manifest.h"
#include "pictures/batch_index.h"
#include "support/corpus.h"
#include "support/drawing_builder.h"
#include "support/program_folder.h"
#include "support/python_check.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::DrawingBuilder;
using test::entityRecord;

// Runs the check; a tool that it needs and the machine lacks (exit code 77) is missing.
#define MORVANE_BROWSER_CHECK(arguments)                                                         \
  const test::CommandResult result = test::runPythonScript("browser_check.py", arguments);       \
  MORVANE_REQUIRE(result.exitCode == 77 ? "browser_check.py: " + result.output : std::string()); \
  EXPECT_EQ(result.exitCode, 0) << result.output;

std::string screenshots() {
  const fs::path folder = fs::current_path() / "screenshots";
  fs::create_directories(folder);
  return folder.string();
}

class Browser : public test::ProgramFolder {};

TEST_F(Browser, ReferencePicturesAreDrawnWithinTheirExtentsAsLibreCadDrawsThem) {
  MORVANE_REQUIRE(test::folderMissing(test::corpusFolder("reference")));
  std::vector<std::string> arguments = {"pictures", screenshots()};
  for (const char* name : {"r2.6_dim", "r2.6_entities", "r9_entities"}) {
    const std::string drawing = (test::corpusFolder("reference") / (std::string(name) + ".dwg")).string();
    ASSERT_EQ(convert("", {"--svg", "-o", "out", drawing}).exitCode, 0);
    arguments.push_back(path("out/" + std::string(name) + ".dxf"));
  }
  MORVANE_BROWSER_CHECK(arguments);
}

// The manifest lines of a batch, from its report lines ("translated DRAWING -> DXF: ...",
// "failed     DRAWING: REASON" and the like) and the DXF files that it wrote.
void writeManifest(const std::string& path, const std::string& report) {
  ManifestWriter manifest(path);
  for (const std::string& line : test::lines(report)) {
    const std::size_t blank = line.find(' ');
    const std::string status = line.substr(0, blank);
    if (status != "translated" && status != "warnings" && status != "failed" && status != "refused") continue;
    const std::size_t start = line.find_first_not_of(' ', blank);
    DrawingRecord record;
    if (status == "translated" || status == "warnings") {
      const std::size_t arrow = line.find(" -> ");
      const std::size_t colon = line.find(": ", arrow);
      record.drawing.path = line.substr(start, arrow - start);
      const std::string dxf = line.substr(arrow + 4, colon - arrow - 4);
      std::ifstream in(dxf, std::ios::binary);
      const std::string text((std::istreambuf_iterator<char>(in)), {});
      record.outcome =
          status == "translated" ? DrawingOutcomeKind::translated : DrawingOutcomeKind::translatedWithWarnings;
      record.levelWritten = line.substr(colon + 2, line.find(',', colon) - colon - 2);
      record.dxf = DxfFile{dxf, {static_cast<std::int64_t>(text.size()), "", ""}, "", false};
      record.contents = readDxfContents(text);
    } else {
      const std::size_t colon = line.find(": ", start);
      record.drawing.path = line.substr(start, line.find_first_of(" :", start) - start);
      record.outcome = status == "failed" ? DrawingOutcomeKind::failed : DrawingOutcomeKind::refused;
      record.reason = line.substr(colon + 2);
    }
    std::ifstream in(record.drawing.path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    record.drawing =
        drawingFacts(record.drawing.path, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    manifest.write(manifestLine(record, {}, "2024-05-01T09:30:00Z", false));
  }
}

TEST_F(Browser, TheIndexShowsEveryDrawingAndTheFilterTypedLeavesTheMatchingRows) {
  MORVANE_REQUIRE(test::folderMissing(test::corpusFolder()));
  const std::vector<fs::path> drawings = test::drawingsBelow(test::corpusFolder());
  std::vector<std::string> arguments = {"--svg", "-o", path("out")};
  std::vector<std::string> arcs;
  for (const fs::path& drawing : drawings) {
    arguments.push_back(drawing.string());
    // Each row shows the drawing's path below the index's folder: the path given, without its root.
    if (drawing.filename().string().find("__arc__") != std::string::npos)
      arcs.push_back(drawing.lexically_normal().relative_path().generic_string());
  }
  std::ifstream first(drawings.front(), std::ios::binary);
  put("cut/CUT.DWG", std::string((std::istreambuf_iterator<char>(first)), {}).substr(0, 300));
  put("cut/NOT.DWG",
      "this is no drawing at all, but a text of more than a hundred and twenty bytes......."
      ".................................................");
  arguments.push_back(path("cut/CUT.DWG"));
  arguments.push_back(path("cut/NOT.DWG"));
  const test::ProgramRun run = convert("", arguments);
  writeManifest(path("manifest.jsonl"), run.out);
  writeBatchIndex(path("out"), path("manifest.jsonl"));
  ASSERT_FALSE(arcs.empty());
  std::vector<std::string> check = {"index", path("out/index.html"), screenshots() + "/index.png",
                                    std::to_string(drawings.size() + 2), "__arc__"};
  check.insert(check.end(), arcs.begin(), arcs.end());
  MORVANE_BROWSER_CHECK(check);
}

TEST_F(Browser, TextsWithAScriptAmpersandsAndQuotesAreShownAndRunNothing) {
  const std::string hostile = "& \"quoted\" 'single' <script>window.morvaneScriptRan=1</script>";
  const Bytes text = Bytes().f64(0.5).f64(5).f64(0.15).counted(hostile);
  const Bytes ampersand = Bytes().f64(0.5).f64(3).f64(0.15).counted("]]>&amp;</text><script>alert(1)</script>");
  // The extents, (0,0) to (12,9), at their header offset.
  const Bytes extents = Bytes().f64(0).f64(0).f64(0).f64(12).f64(9).f64(0);
  put("texts.dwg", DrawingBuilder()
                       .headerAt(120, extents)
                       .entities(Bytes().raw(entityRecord(7, 0, 0, text)).raw(entityRecord(7, 0, 0, ampersand)))
                       .build());
  ASSERT_EQ(convert("", {"--svg", "texts.dwg"}).exitCode, 0);
  MORVANE_BROWSER_CHECK((std::vector<std::string>{"texts", path("texts.svg"), screenshots() + "/texts.png", hostile,
                                                  "]]>&amp;</text><script>alert(1)</script>"}));
}

}  // namespace
}  // namespace morvane
