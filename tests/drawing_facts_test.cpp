// The facts of a drawing file and of a DXF file: identity (size, SHA-256 and modification time,
// checked with the system's own sha256sum and date), signature, release, levels offered, PRONOM
// formats, the prologue's entity count; and UTC times.
#include "archive/drawing_facts.h"

#include <gtest/gtest.h>

#include <string>

#include "support/drawing_builder.h"
#include "support/scratch_directory.h"
#include "support/shell_command.h"

namespace morvane {
namespace {

std::span<const std::uint8_t> bytesOf(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string commandOutput(const std::string& command) {
  const test::CommandResult result = test::runCommand(command);
  EXPECT_EQ(result.exitCode, 0) << command;
  return result.output.substr(0, result.output.find_first_of(" \n"));
}

TEST(DrawingFacts, IdentityAsTheSystemsToolsSeeIt) {
  test::ScratchDirectory scratch;
  const std::string path = scratch.file("PUMP HOUSE.DWG");
  const std::string drawing = test::DrawingBuilder("AC1004").entityCount(42).build();
  test::writeFile(path, drawing);
  test::setModified(path, 1989, 3, 14, 9, 30);
  const DrawingFacts facts = drawingFacts(path, bytesOf(drawing));
  EXPECT_EQ(facts.path, path);
  EXPECT_EQ(facts.file.size, static_cast<std::int64_t>(drawing.size()));
  EXPECT_EQ(facts.file.sha256, commandOutput("sha256sum " + test::shellQuoted(path)));
  EXPECT_EQ(facts.file.modified, commandOutput("date -u -r " + test::shellQuoted(path) + " +%Y-%m-%dT%H:%M:%SZ"));
  EXPECT_EQ(facts.headerEntityCount, 42);

  const std::string dxf = scratch.file("PUMP HOUSE.dxf");
  test::writeFile(dxf, "  0\r\nEOF");
  const FileFacts dxfFacts = dxfFileFacts(dxf, "  0\r\nEOF");
  EXPECT_EQ(dxfFacts.size, 8);
  EXPECT_EQ(dxfFacts.sha256, commandOutput("sha256sum " + test::shellQuoted(dxf)));
  EXPECT_FALSE(dxfFacts.modified.empty());
  EXPECT_EQ(drawingFacts(scratch.file("GONE.DWG"), bytesOf(drawing)).file.modified, "");
}

TEST(DrawingFacts, SignatureReleaseLevelsAndFormat) {
  struct Case {
    std::string start;
    const char* signature;
    const char* release;
    const char* format;
    std::vector<std::string> levels;
  };
  for (const Case& c : {
           Case{"AC1003", "AC1003", "2.6x", "fmt/29", {"2.6x"}},
           Case{"AC1004", "AC1004", "Release 9", "fmt/30", {"2.6x", "Release 9"}},
           Case{"AC1006", "AC1006", "Release 10", "fmt/31", {"Release 10"}},
           Case{"AC2.10", "AC2.10", "Release 2.10", "fmt/26", {"Release 2.10"}},
           Case{"AC1009", "AC1009", "Release 11 or 12", "fmt/32", {"Release 12"}},
           Case{"AC1.40", "AC1.40", "Release 1.40", "fmt/24", {"Release 12"}},
           Case{"AC7777", "AC7777", "", "", {"2.6x", "Release 9"}},
           Case{"%PDF-1", "%PDF-1", "", "", {}},
       }) {
    SCOPED_TRACE(c.start);
    const std::string drawing = c.start + std::string(200, '\0');
    const DrawingFacts facts = drawingFacts("X.DWG", bytesOf(drawing));
    EXPECT_EQ(facts.signature, c.signature);
    EXPECT_EQ(facts.release, c.release);
    EXPECT_EQ(facts.format, c.format);
    EXPECT_EQ(facts.levelsOffered, c.levels);
  }
  // A file shorter than its prologue holds no entity count.
  EXPECT_FALSE(drawingFacts("X.DWG", bytesOf("AC1004" + std::string(113, '\0'))).headerEntityCount);
  EXPECT_EQ(drawingFacts("X.DWG", bytesOf("AC1004" + std::string(114, '\0'))).headerEntityCount, 0);
}

// A Release 10 drawing: the header variables that no level writes, by their places, and the bytes
// of each VIEW entry behind the 89 that are translated.
TEST(DrawingFacts, Release10BytesNotTranslated) {
  const std::string drawing =
      test::DrawingBuilder("AC1006").views(149, {test::Bytes().u8(0).field("PLAN", 32), test::Bytes()}).build();
  const DrawingFacts facts = drawingFacts("X.DWG", bytesOf(drawing));
  ASSERT_TRUE(facts.untranslated);
  const std::vector<UntranslatedBytes>& stretches = *facts.untranslated;
  ASSERT_EQ(stretches.size(), 32u);
  EXPECT_EQ(stretches[0], (UntranslatedBytes{332, 4, "colourconvert1"}));
  EXPECT_EQ(stretches[5], (UntranslatedBytes{348, 8, "aspectratio"}));
  EXPECT_EQ(stretches[28], (UntranslatedBytes{1227, 33, "unknowntext"}));
  EXPECT_EQ(stretches[29], (UntranslatedBytes{1294, 2, "ucsicon"}));
  // The VIEW table starts where the prologue's descriptor (offset 90) says.
  const std::int64_t views = static_cast<unsigned char>(drawing[90]) | static_cast<unsigned char>(drawing[91]) << 8;
  EXPECT_EQ(stretches[30], (UntranslatedBytes{views + 89, 60, "VIEW entry 0"}));
  EXPECT_EQ(stretches[31], (UntranslatedBytes{views + 149 + 89, 60, "VIEW entry 1"}));
  EXPECT_FALSE(drawingFacts("X.DWG", bytesOf("AC1004" + std::string(200, '\0'))).untranslated);
}

// A VIEW count beyond the drawing's end (the table is the drawing's last bytes) lists the entries
// that lie within it, not one stretch per entry counted: a stretch is bytes of the drawing.
TEST(DrawingFacts, Release10ViewEntriesBeyondTheEndAreNotListed) {
  struct Case {
    int count;
    std::size_t cut;
    std::size_t stretches;
    const char* last;
  };
  for (const Case& c :
       {Case{30000, 0, 32, "VIEW entry 1"}, Case{30000, 1, 31, "VIEW entry 0"}, Case{-2, 0, 30, "ucsicon"}}) {
    SCOPED_TRACE(c.count);
    std::string drawing = test::DrawingBuilder("AC1006").views(149, {test::Bytes(), test::Bytes()}, c.count).build();
    drawing.resize(drawing.size() - c.cut);
    const DrawingFacts facts = drawingFacts("X.DWG", bytesOf(drawing));
    ASSERT_TRUE(facts.untranslated);
    EXPECT_EQ(facts.untranslated->size(), c.stretches);
    EXPECT_EQ(facts.untranslated->back().what, c.last);
  }
}

TEST(DrawingFacts, DxfFormatFollowsItsAcadver) {
  EXPECT_EQ(dxfFormat("AC1003"), "fmt/72");
  EXPECT_EQ(dxfFormat("AC1004"), "fmt/73");
  EXPECT_EQ(dxfFormat("AC1009"), "fmt/75");
  EXPECT_EQ(dxfFormat("AC1006"), "fmt/74");
  EXPECT_EQ(dxfFormat("AC2.10"), "fmt/69");
  EXPECT_EQ(dxfFormat("AC1012"), "fmt/63");
  EXPECT_EQ(dxfFormat(""), "fmt/63");
}

TEST(DrawingFacts, UtcTimeToTheSecond) {
  using std::chrono::seconds;
  using std::chrono::system_clock;
  EXPECT_EQ(utcTime(system_clock::time_point(seconds(0))), "1970-01-01T00:00:00Z");
  EXPECT_EQ(utcTime(system_clock::time_point(seconds(1700000000)) + std::chrono::milliseconds(999)),
            "2023-11-14T22:13:20Z");
  EXPECT_EQ(utcTime(system_clock::time_point(seconds(605874600))), "1989-03-14T10:30:00Z");
}

}  // namespace
}  // namespace morvane
