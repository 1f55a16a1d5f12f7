// The DXF reader of the self-check and the drawing facts: a DXF text written here, with LF and
// with CR LF line ends; malformed texts, each with the line it names; and the DXF files that
// morvane-convert writes for the real drawings, read here and by ezdxf (dxf_contents_check.py).
#include "dxf/dxf_contents.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/corpus.h"
#include "support/drawing_builder.h"
#include "support/python_check.h"
#include "support/scratch_directory.h"
#include "support/shell_command.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;

std::string withCrLf(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

const std::string kDrawing =
    "  0\nSECTION\n  2\nHEADER\n"
    "  9\n$ACADVER\n  1\nAC1004\n"
    "  9\n$INSBASE\n 10\n5.000000\n 20\n6.000000\n"
    "  9\n$EXTMIN\n 10\n1.000000\n 20\n-2.500000\n"
    "  9\n$EXTMAX\n 10\n9.500000\n 20\n10.000000\n"
    "  9\n$LIMMIN\n 10\n0.000000\n 20\n-0.000000\n"
    "  9\n$LIMMAX\n 10\n12.000000\n 20\n9.000000\n"
    "  9\n$TEXTSIZE\n 40\n0.200000\n"
    "  0\nENDSEC\n"
    "  0\nSECTION\n  2\nTABLES\n"
    "  0\nTABLE\n  2\nLTYPE\n 70\n     1\n  0\nLTYPE\n  2\nCONTINUOUS\n 70\n    64\n  3\nSolid line\n  0\nENDTAB\n"
    "  0\nTABLE\n  2\nLAYER\n 70\n     2\n  0\nLAYER\n  2\n0\n 70\n     0\n 62\n     7\n  6\nCONTINUOUS\n"
    "  0\nLAYER\n  2\nWALLS\n 70\n     0\n 62\n     1\n  6\nCONTINUOUS\n  0\nENDTAB\n"
    "  0\nTABLE\n  2\nSTYLE\n 70\n     1\n  0\nSTYLE\n  2\nSTANDARD\n  3\ntxt\n  0\nENDTAB\n"
    "  0\nTABLE\n  2\nVIEW\n 70\n     0\n  0\nENDTAB\n"
    "  0\nENDSEC\n"
    "  0\nSECTION\n  2\nBLOCKS\n"
    "  0\nBLOCK\n  8\n0\n  2\nDOOR\n 70\n     2\n 10\n0.000000\n 20\n0.000000\n"
    "  0\nLINE\n  8\n0\n 10\n0.000000\n 20\n0.000000\n 11\n1.000000\n 21\n0.000000\n"
    "  0\nATTDEF\n  8\n0\n 10\n0.000000\n 20\n0.000000\n 40\n0.200000\n  1\nD1\n  3\nDoor?\n  2\nTAG\n"
    "  0\nENDBLK\n"
    "  0\nENDSEC\n"
    "  0\nSECTION\n  2\nENTITIES\n"
    "  0\nLINE\n  8\nWALLS\n 10\n0.000000\n 20\n0.000000\n 11\n1.000000\n 21\n1.000000\n"
    "  0\nINSERT\n  8\n0\n 66\n      1\n  2\nDOOR\n 10\n5.000000\n 20\n5.000000\n"
    "  0\nATTRIB\n  8\n0\n 10\n5.000000\n 20\n5.000000\n 40\n0.200000\n  1\nD7\n  2\nTAG\n 70\n     0\n"
    "  0\nSEQEND\n  8\n0\n"
    "  0\nPOLYLINE\n  8\n0\n 66\n     1\n"
    "  0\nVERTEX\n  8\n0\n 10\n0.000000\n 20\n0.000000\n"
    "  0\nVERTEX\n  8\n0\n 10\n1.000000\n 20\n0.000000\n"
    "  0\nSEQEND\n  8\n0\n"
    "  0\nTEXT\n  8\n0\n 10\n1.000000\n 20\n2.000000\n 40\n0.500000\n  1\n Pump house 3 \n"
    "  0\nLINE\n  8\n0\n 10\n0.000000\n 20\n0.000000\n 11\n2.000000\n 21\n2.000000\n"
    "  0\nENDSEC\n"
    "  0\nEOF";

TEST(DxfContents, ReadsHeaderTablesBlocksEntitiesAndTextsWithEitherLineEnd) {
  for (const std::string& text : {kDrawing, withCrLf(kDrawing)}) {
    const DxfContents contents = readDxfContents(text);
    EXPECT_EQ(contents.acadver, "AC1004");
    EXPECT_EQ(contents.extmin, (DxfPoint{1, -2.5}));
    EXPECT_EQ(contents.extmax, (DxfPoint{9.5, 10}));
    EXPECT_EQ(contents.limmin, (DxfPoint{0, 0}));
    EXPECT_EQ(contents.limmax, (DxfPoint{12, 9}));
    EXPECT_EQ(contents.entriesOf("LTYPE"), std::vector<std::string>{"CONTINUOUS"});
    EXPECT_EQ(contents.entriesOf("LAYER"), (std::vector<std::string>{"0", "WALLS"}));
    EXPECT_EQ(contents.entriesOf("STYLE"), std::vector<std::string>{"STANDARD"});
    EXPECT_EQ(contents.tableEntries.count("VIEW"), 1u);
    EXPECT_TRUE(contents.entriesOf("VIEW").empty());
    EXPECT_EQ(contents.blockNames, std::vector<std::string>{"DOOR"});
    EXPECT_EQ(
        contents.entities,
        (EntityCounts{
            {"ATTRIB", 1}, {"INSERT", 1}, {"LINE", 2}, {"POLYLINE", 1}, {"SEQEND", 2}, {"TEXT", 1}, {"VERTEX", 2}}));
    EXPECT_EQ(contents.texts, (std::vector<DxfText>{{"ATTDEF", "D1"}, {"ATTRIB", "D7"}, {"TEXT", " Pump house 3 "}}));
  }
}

TEST(DxfContents, AnEmptySectionAndBlanksAfterEofAreSound) {
  const DxfContents contents = readDxfContents("  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n  0\nEOF\r\n\n  \n");
  EXPECT_TRUE(contents.entities.empty());
  EXPECT_FALSE(contents.extmin.has_value());
  EXPECT_EQ(contents.acadver, "");
  EXPECT_EQ(contents.codePage, "");
}

TEST(DxfContents, TheCodePageOfAReleaseTwelveHeader) {
  const DxfContents contents = readDxfContents(
      "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n  9\n$DWGCODEPAGE\n  3\nANSI_1252\n  0\nENDSEC\n  "
      "0\nEOF");
  EXPECT_EQ(contents.acadver, "AC1009");
  EXPECT_EQ(contents.codePage, "ANSI_1252");
}

TEST(DxfContents, MalformedTextsAreRefusedNamingTheLine) {
  const std::string entities = "  0\nSECTION\n  2\nENTITIES\n";
  struct Case {
    std::string text;
    std::string message;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"", "the DXF text is empty"},
           {entities + "  0\nLINE\n  8", "line 7: the group code 8 has no value line after it"},
           {entities + "  0\nLINE\n  8\n", "line 7: the group code 8 has no value line after it"},
           {entities + "LINE\n  0\n", "line 5: the group code \"LINE\" is not a number"},
           {entities + " 1 0\nx\n", "line 5: the group code \"1 0\" is not a number"},
           {entities + "  0\nLINE\n  8\n0\n", "line 7: the DXF ends without EOF"},
           {entities + "  0\nEOF", "line 5: EOF inside the ENTITIES section"},
           {entities + "  0\nENDSEC\n  0\nEOF\n  0\nLINE\n", "line 7: the DXF goes on after EOF"},
           {entities + "  0\nSECTION\n  2\nBLOCKS\n", "line 5: a SECTION opens inside the ENTITIES section"},
           {"  0\nENDSEC\n  0\nEOF", "line 1: ENDSEC outside a section"},
           {"  0\nSECTION\n  8\nHEADER\n", "line 3: the SECTION has no name (group 2) after it"},
           {"  0\nSECTION\n  2\nHEADER\n  9\n$EXTMIN\n 10\n1,5\n",
            "line 7: the value \"1,5\" of group 10 is not a number"},
       }) {
    SCOPED_TRACE(c.text);
    try {
      readDxfContents(c.text);
      ADD_FAILURE() << "read without an error";
    } catch (const DxfFormatError& error) {
      EXPECT_EQ(error.what(), c.message);
    }
  }
}

// What our reader finds in `dxf`, as dxf_contents_check.py reads it.
nlohmann::json reading(const fs::path& dxf) {
  const DxfContents contents = readDxfContents(test::readFile(dxf.string()));
  const auto point = [](const std::optional<DxfPoint>& p) {
    return p ? nlohmann::json::array({p->x, p->y}) : nlohmann::json();
  };
  nlohmann::json texts = nlohmann::json::array();
  for (const DxfText& text : contents.texts) texts.push_back({text.kind, text.value});
  return {{"file", dxf.string()},
          {"entities", contents.entities},
          {"tables", contents.tableEntries},
          {"blocks", contents.blockNames},
          {"texts", texts},
          {"extmin", point(contents.extmin)},
          {"extmax", point(contents.extmax)},
          {"limmin", point(contents.limmin)},
          {"limmax", point(contents.limmax)}};
}

// Every real drawing, translated by the converter at each level it offers and at Release 12: what the
// reader finds in each DXF file is what ezdxf loads from it.
TEST(DxfContents, RealDrawingsReadAsEzdxfLoadsThem) {
  const fs::path corpus = test::corpusFolder();
  MORVANE_REQUIRE(test::folderMissing(corpus));
  MORVANE_REQUIRE(test::pythonMissing(true));
  test::ScratchDirectory scratch;
  for (const char* level : {"2.6", "auto", "12"}) {
    const std::string out = scratch.file(level);
    const test::CommandResult run =
        test::runCommand(test::shellQuoted(MORVANE_CONVERT_BINARY) + " -q -r -l " + level + " -o " +
                         test::shellQuoted(out) + " " + test::shellQuoted(corpus.string()) + " 2>&1");
    // Every drawing translates at 2.6x, at Release 9 where it offers that level (auto), and at
    // Release 12.
    EXPECT_EQ(run.exitCode, 0) << run.output;
  }
  std::ofstream readings(scratch.file("readings.jsonl"));
  std::size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(scratch.path())) {
    if (entry.path().extension() != ".dxf") continue;
    readings << reading(entry.path()).dump() << "\n";
    ++files;
  }
  readings.close();
  ASSERT_GT(files, 500u) << "the corpus holds fewer drawings than it should";
  const test::CommandResult check = test::runPythonScript("dxf_contents_check.py", {scratch.file("readings.jsonl")});
  EXPECT_EQ(check.exitCode, 0) << check.output;
}

}  // namespace
}  // namespace morvane
