// The built morvane run as a user's script runs it: standard input a file of lines (one per
// line read and one per key wait), standard output not a terminal, in a scratch folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/drawing_builder.h"
#include "support/scratch_directory.h"
#include "support/shell_command.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;
using test::shellQuoted;

struct ProgramRun {
  int exitCode;
  std::string output;
  std::string errors;
};

bool endsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

const std::string kMainScreen = "\n    M O R V A N E \n    DWG to DXF translator, version " MORVANE_VERSION
                                "Main Menu\n\n  0.  Exit Morvane\n  1.  Create .dxf File\n\n  2.  File Utilities\n\n"
                                "\nEnter selection: ";

class MorvaneProgram : public ::testing::Test {
 protected:
  // Runs morvane in the work folder with `input` as its standard input.
  ProgramRun run(const std::string& input, const std::string& arguments = "") {
    test::writeFile(io.file("input"), input);
    const test::CommandResult result =
        test::runCommand("cd " + shellQuoted(work.path()) + " && timeout 60 env PATH=" + shellQuoted(work.file("bin")) +
                         " " + shellQuoted(MORVANE_BINARY) + " " + arguments + " <" + shellQuoted(io.file("input")) +
                         " 2>" + shellQuoted(io.file("errors")));
    return {result.exitCode, result.output, test::readFile(io.file("errors"))};
  }
  void addDrawing(const std::string& name, const std::string& bytes) { test::writeFile(work.file(name), bytes); }
  std::string dxf(const std::string& name) { return test::readFile(work.file(name)); }

  test::ScratchDirectory work;
  test::ScratchDirectory io;
};

TEST_F(MorvaneProgram, ExitAtOnceShowsTheMainScreenAsPlainText) {
  for (const char* arguments : {"", "--help x.dwg"}) {
    const ProgramRun result = run("0\n", arguments);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, kMainScreen + "0\n\n\n\nEnd Morvane\n");
    EXPECT_EQ(result.errors, "");
  }
}

TEST_F(MorvaneProgram, TranslatesADrawingAtEachLevel) {
  addDrawing("ARC1.DWG", test::DrawingBuilder("AC1004").entityCount(7).build());
  for (const char* level : {"1", "2"}) {
    SCOPED_TRACE(level);
    const ProgramRun result = run(std::string("12\n3\n1\narc1\n") + level + "\n\n0\n");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(result.output.find('\x1b'), std::string::npos) << "no escape sequences";
    const std::string& out = result.output;
    const std::string run = "\nCurrent drawing: " + work.file("ARC1.DWG") + "Translate\n";
    EXPECT_NE(out.find(run), std::string::npos) << out;
    // The earlier response "1" is blanked before the level is read.
    EXPECT_NE(out.find("\nEnter Selection:  " + std::string(level) +
                       "\n** PHASE I **   :  HEADER \n** PHASE II **  :  LINETYPES : LAYERS : STYLES : VIEWS : BLOCKS"
                       "\n** PHASE III ** :  Acad says 7 entities :  TRANSLATED : 0 DELETED\n\narc1.dxf created"
                       "\nPress any key to continue \n"),
              std::string::npos)
        << out;
    EXPECT_TRUE(endsWith(out, "\n\n\nEnd Morvane\n"));

    const std::string file = dxf("arc1.dxf");
    EXPECT_EQ(file.rfind("  0\r\nSECTION\r\n  2\r\nHEADER\r\n", 0), 0u);
    EXPECT_TRUE(endsWith(file,
                         "\r\n  0\r\nSECTION\r\n  2\r\nBLOCKS\r\n  0\r\nENDSEC"
                         "\r\n  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nENDSEC\r\n  0\r\nEOF"));
  }
}

TEST_F(MorvaneProgram, CodeWithBitSevenEndsTheProgram) {
  const ProgramRun result = run("\xb1\n");
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_TRUE(endsWith(result.output, "\n\n\nEnd Morvane\n"));
}

TEST_F(MorvaneProgram, LastLineWithoutLineEndIsRead) {
  const ProgramRun result = run("3\n0");
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_TRUE(endsWith(result.output, "\n\n\nEnd Morvane\n"));
}

TEST_F(MorvaneProgram, DrawingNotFound) {
  const ProgramRun result = run("1\nnone\n\n0\n");
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_NE(
      result.output.find("Enter NAME of drawing: none\n\nnone.dwg: File not found\nPress any key to continue  0\n"),
      std::string::npos)
      << result.output;
}

// Wherever the input ends, the program says so and ends with exit code 1, its files closed.
TEST_F(MorvaneProgram, EndOfInputEndsTheProgram) {
  addDrawing("X.DWG", test::DrawingBuilder("AC1003").build());
  for (const char* input : {"", "5\n", "1\n", "1\nnone\n", "1\nx\n", "1\nx\n1\n"}) {
    SCOPED_TRACE(input);
    fs::remove(work.file("x.dxf"));
    const ProgramRun result = run(input);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(endsWith(result.output, "\n\nerror : end of input\n")) << result.output;
    EXPECT_EQ(result.errors, "");
  }
  EXPECT_TRUE(endsWith(dxf("x.dxf"), "\r\nEOF")) << "the last run's DXF file is whole";
  run("1\nx\n");
  EXPECT_TRUE(endsWith(dxf("x.dxf"), "\r\nEOF")) << "a run that ends before the level is chosen leaves the DXF file";
  EXPECT_EQ(std::distance(fs::directory_iterator(work.path()), fs::directory_iterator()), 2)
      << "the drawing and its DXF, no temporary file";
}

TEST_F(MorvaneProgram, FatalConditionEndsWithExitCodeOne) {
  // A prologue and no header variables: the HEADER section cannot be read.
  addDrawing("CUT.DWG", test::DrawingBuilder("AC1004").build().substr(0, 120));
  const ProgramRun result = run("1\ncut\n2\n\n0\n");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.output.find("\nerror : "), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("CUT.DWG"), std::string::npos);
  EXPECT_EQ(result.output.find("End Morvane"), std::string::npos);
  EXPECT_EQ(result.errors, "");
  EXPECT_TRUE(fs::exists(work.file("cut.dxf")));
}

}  // namespace
}  // namespace morvane
