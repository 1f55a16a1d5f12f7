// The index of a batch, written from manifest lines that the tests write with the manifest's own
// writer: its rows, their links relative to the page, the failed and refused rows, the escaping
// of every text, a second batch into the same folder, and an index.html that is not one.
#include "pictures/batch_index.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "archive/manifest.h"
#include "support/scratch_directory.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

DrawingRecord translated(const std::string& drawing, const std::string& dxf) {
  DrawingRecord record;
  record.drawing.path = drawing;
  record.drawing.file.size = 1234;
  record.drawing.release = "Release 9";
  record.outcome = DrawingOutcomeKind::translated;
  record.levelWritten = "Release 9";
  record.dxf = DxfFile{dxf, {5000, std::string(64, 'a'), ""}, "fmt/73", false};
  DxfContents contents;
  contents.entities = {{"CIRCLE", 2}, {"LINE", 12}};
  contents.tableEntries["LAYER"] = {"0", "WALLS"};
  record.contents = contents;
  return record;
}

DrawingRecord notTranslated(const std::string& drawing, DrawingOutcomeKind outcome, const std::string& reason) {
  DrawingRecord record;
  record.drawing.path = drawing;
  record.drawing.file.size = 40;
  record.drawing.signature = "AC1009";
  record.outcome = outcome;
  record.reason = reason;
  return record;
}

void writeManifest(const std::string& path, const std::vector<DrawingRecord>& records) {
  ManifestWriter writer(path);
  for (const DrawingRecord& record : records) writer.write(manifestLine(record, {}, "2024-05-01T09:30:00Z", false));
  writer.write(manifestSummaryLine({{"drawings", records.size()}}, 1.5, {}, "2024-05-01T09:30:00Z"));
}

// The rows of the page's table, each its cells' HTML.
std::vector<std::string> rows(const std::string& page) {
  static const std::regex kRow("<tr( class=\"bad\")?>(.*)</tr>");
  std::vector<std::string> found;
  for (auto it = std::sregex_iterator(page.begin(), page.end(), kRow); it != std::sregex_iterator(); ++it)
    found.push_back((*it)[0]);
  return found;
}

class BatchIndex : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(scratch.file("out/sub"));
    writeText(scratch.file("out/sub/PUMP.svg"), "<svg/>");
  }
  std::string page() const { return readFile(scratch.file("out/index.html")); }

  test::ScratchDirectory scratch;
};

// A row shows the drawing's path from the index's folder (a translated one's where its DXF stands:
// sub/PUMP.DWG), which the filter matches too, and its layers' count before their names.
TEST_F(BatchIndex, HasARowPerDrawingWithItsPictureCountsAndLinks) {
  writeManifest(scratch.file("m.jsonl"), {translated(scratch.file("in/sub/PUMP.DWG"), scratch.file("out/sub/PUMP.dxf")),
                                          notTranslated(scratch.file("in/R12.DWG"), DrawingOutcomeKind::refused,
                                                        "drawings of Release 11 or 12 are not translated")});
  writeBatchIndex(scratch.file("out"), scratch.file("m.jsonl"));
  const std::vector<std::string> found = rows(page());
  ASSERT_EQ(found.size(), 3u) << page();  // the heading's row, then the drawings'
  EXPECT_EQ(found[1],
            "<tr><td><a href=\"sub/PUMP.svg\"><img loading=\"lazy\" src=\"sub/PUMP.svg\" alt=\"sub/PUMP.DWG\"></a></td>"
            "<td><a href=\"../in/sub/PUMP.DWG\">sub/PUMP.DWG</a></td><td>Release 9 &rarr; Release 9</td>"
            "<td>translated</td><td data-sort=\"14\">CIRCLE 2, LINE 12</td><td data-sort=\"2\">2: 0, WALLS</td>"
            "<td class=\"number\">1234</td><td><a href=\"sub/PUMP.dxf\">DXF</a> <a href=\"sub/PUMP.svg\">SVG</a></td>"
            "</tr>");
  EXPECT_EQ(found[2],
            "<tr class=\"bad\"><td></td><td><a href=\"../in/R12.DWG\">../in/R12.DWG</a></td><td>AC1009</td>"
            "<td>refused: drawings of Release 11 or 12 are not translated</td><td data-sort=\"0\"></td>"
            "<td data-sort=\"0\">0:</td>"
            "<td class=\"number\">40</td><td></td></tr>");
  EXPECT_NE(page().find("<h1>2 drawings, 1 failed or refused</h1>"), std::string::npos);
  EXPECT_EQ(page().find("http"), page().find("http-equiv")) << "the page fetches nothing from a network";
}

TEST_F(BatchIndex, EscapesEveryTextOfTheDrawingsAndTheirPaths) {
  const std::string hostile = "<script>alert('x')</script> & \"q\"";
  writeManifest(scratch.file("m.jsonl"),
                {notTranslated(scratch.file("in/<b>&'\".DWG"), DrawingOutcomeKind::failed, hostile)});
  writeBatchIndex(scratch.file("out"), scratch.file("m.jsonl"));
  const std::vector<std::string> found = rows(page());
  ASSERT_EQ(found.size(), 2u) << page();
  EXPECT_EQ(found[1],
            "<tr class=\"bad\"><td></td><td><a "
            "href=\"../in/%3Cb%3E%26%27%22.DWG\">../in/&lt;b&gt;&amp;&#39;&quot;.DWG</a></td>"
            "<td>AC1009</td><td>failed: &lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;q&quot;</td>"
            "<td data-sort=\"0\"></td><td data-sort=\"0\">0:</td><td class=\"number\">40</td><td></td></tr>");
  // The rows kept for the next batch hold no "<" that could end their script element.
  const std::string text = page();
  EXPECT_EQ(text.find("<script>alert"), std::string::npos);
  EXPECT_EQ(text.find("<b>"), std::string::npos);
  EXPECT_NE(text.find("\\u003cscript>alert('x')\\u003c/script>"), std::string::npos);
}

// A name whose bytes are no UTF-8 is shown as the manifest's text of it, and linked by its bytes,
// percent-encoded, so that the links open the files; a right-to-left override in a name is shown
// as "\u202e", not obeyed.
TEST_F(BatchIndex, LinksNameTheBytesOfTheFilesAndBidirectionalControlsShow) {
  writeText(scratch.file("out/sub/\xff.svg"), "<svg/>");
  writeManifest(scratch.file("m.jsonl"),
                {translated(scratch.file("in/\xff.DWG"), scratch.file("out/sub/\xff.dxf")),
                 notTranslated(scratch.file("in/\u202egnp.dwg"), DrawingOutcomeKind::failed, "cut short")});
  writeBatchIndex(scratch.file("out"), scratch.file("m.jsonl"));
  const std::vector<std::string> found = rows(page());
  ASSERT_EQ(found.size(), 3u) << page();
  EXPECT_EQ(found[1],
            "<tr><td><a href=\"sub/%FF.svg\"><img loading=\"lazy\" src=\"sub/%FF.svg\" alt=\"sub/\u00a0.DWG\"></a></td>"
            "<td><a href=\"../in/%FF.DWG\">sub/\u00a0.DWG</a></td><td>Release 9 &rarr; Release 9</td>"
            "<td>translated</td><td data-sort=\"14\">CIRCLE 2, LINE 12</td><td data-sort=\"2\">2: 0, WALLS</td>"
            "<td class=\"number\">1234</td><td><a href=\"sub/%FF.dxf\">DXF</a> <a href=\"sub/%FF.svg\">SVG</a></td>"
            "</tr>");
  EXPECT_NE(found[2].find("<td><a href=\"../in/%E2%80%AEgnp.dwg\">../in/\\u202egnp.dwg</a></td>"), std::string::npos)
      << found[2];
  EXPECT_EQ(page().find("\u202e"), std::string::npos) << "the override stands nowhere in the page as itself";
}

TEST_F(BatchIndex, ASecondBatchIntoTheFolderAddsItsDrawingsAndReplacesTheirRows) {
  writeManifest(scratch.file("first.jsonl"),
                {notTranslated(scratch.file("in/A.DWG"), DrawingOutcomeKind::failed, "cut short"),
                 notTranslated(scratch.file("in/B.DWG"), DrawingOutcomeKind::failed, "cut short")});
  writeBatchIndex(scratch.file("out"), scratch.file("first.jsonl"));
  writeManifest(scratch.file("second.jsonl"),
                {translated(scratch.file("in/A.DWG"), scratch.file("out/A.dxf")),
                 notTranslated(scratch.file("in/C.DWG"), DrawingOutcomeKind::refused, "not a DWG drawing")});
  writeBatchIndex(scratch.file("out"), scratch.file("second.jsonl"));
  const std::vector<std::string> found = rows(page());
  ASSERT_EQ(found.size(), 4u) << page();
  EXPECT_NE(found[1].find(">A.DWG</a></td><td>Release 9 &rarr; Release 9</td><td>translated</td>"), std::string::npos);
  EXPECT_NE(found[2].find(">../in/B.DWG</a></td><td>AC1009</td><td>failed: cut short</td>"), std::string::npos);
  EXPECT_NE(found[3].find(">../in/C.DWG</a></td><td>AC1009</td><td>refused: not a DWG drawing</td>"),
            std::string::npos);
  EXPECT_NE(page().find("<h1>3 drawings, 2 failed or refused</h1>"), std::string::npos);
}

TEST_F(BatchIndex, LeavesAnIndexOfAnotherAsItIsAndSaysWhy) {
  writeText(scratch.file("out/index.html"), "<html>the user's own page</html>");
  writeManifest(scratch.file("m.jsonl"), {notTranslated(scratch.file("in/A.DWG"), DrawingOutcomeKind::failed, "x")});
  try {
    writeBatchIndex(scratch.file("out"), scratch.file("m.jsonl"));
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()),
              scratch.file("out/index.html") + " is not an index that morvane-convert wrote: it is left as it is");
  }
  EXPECT_EQ(page(), "<html>the user's own page</html>");
  writeText(scratch.file("bad.jsonl"), "{\"record\":\"drawing\"}\nnot json\n");
  fs::remove(scratch.file("out/index.html"));
  EXPECT_THROW(writeBatchIndex(scratch.file("out"), scratch.file("bad.jsonl")), std::runtime_error);
  EXPECT_FALSE(fs::exists(scratch.file("out/index.html")));
}

}  // namespace
}  // namespace morvane
