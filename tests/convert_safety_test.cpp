// morvane-convert on the files and events of real archives: what is no regular file, links,
// names that could lead out of the output folder or clash, long and strange names, a full disk,
// a report that cannot be written, a drawing that another program rewrites meanwhile, and the
// signals that interrupt a batch. morvane on a full disk too.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/corpus.h"
#include "support/drawing_builder.h"
#include "support/mixed_drawing.h"
#include "support/program_folder.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;
using test::endsWith;
using test::lines;
using test::mixedDrawing;
using test::ProgramRun;

class ConvertSafety : public test::ProgramFolder {
 protected:
  // The DXF files below `directory`, by their paths below it, and their bytes.
  std::map<std::string, std::string> dxfFilesBelow(const std::string& directory) const {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(path(directory)))
      if (entry.path().extension() == ".dxf")
        files[entry.path().lexically_relative(path(directory)).string()] = test::readFile(entry.path().string());
    return files;
  }
  // The hidden temporary files below `directory` (".NAME.PID-N.tmp").
  std::vector<std::string> temporaryFiles(const std::string& directory) const {
    std::vector<std::string> found;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(path(directory), error))
      if (entry.path().filename().string().ends_with(".tmp")) found.push_back(entry.path().string());
    return found;
  }
};

// A file system mounted at `path` for the test's length: a tmpfs of `kilobytes`, or with
// `folder` the folder bound there (its entries by a second path, as names that differ only in
// case give them on a file system that ignores case); mounting needs root.
class SmallDisk {
 public:
  SmallDisk(const std::string& path, int kilobytes, const std::string& folder = "") : path_(path) {
    fs::create_directories(path);
    const std::string options = "size=" + std::to_string(kilobytes) + "k";
    mounted_ = folder.empty() ? ::mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) == 0
                              : ::mount(folder.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) == 0;
  }
  ~SmallDisk() {
    if (mounted_) ::umount(path_.c_str());
  }
  // Why there is no such disk, or "".
  std::string missing() const {
    return mounted_
               ? ""
               : "a file system cannot be mounted here (the test needs root): " + std::string(std::strerror(errno));
  }

 private:
  std::string path_;
  bool mounted_ = false;
};

TEST_F(ConvertSafety, WhatIsNoRegularFileIsRefusedByNameWithoutBeingRead) {
  ASSERT_EQ(::mkfifo(path("FIFO.DWG").c_str(), 0600), 0);
  fs::create_directories(path("DEV"));
  fs::create_symlink("/dev/zero", path("DEV/ZERO.DWG"));
  const ProgramRun result = convert("", {"FIFO.DWG", "/dev/zero", "DEV"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(lines(result.out), (std::vector<std::string>{
                                   "refused    FIFO.DWG: it is a FIFO, not a regular file",
                                   "refused    /dev/zero: it is a character device, not a regular file",
                                   "2 drawings: 0 translated, 0 with warnings, 0 failed, 2 refused, 0 skipped",
                               }))
      << "a directory's entries that are no regular files are not drawings";
}

// Links to drawings are followed; with -r, links to folders only with --follow, and a link loop
// ends the walk.
TEST_F(ConvertSafety, LinksToDrawingsAndFolders) {
  put("TREE/sub/A.DWG", mixedDrawing(5).bytes);
  put("ELSEWHERE/B.DWG", mixedDrawing(6).bytes);
  fs::create_symlink("../ELSEWHERE/B.DWG", path("TREE/LINKED.DWG"));
  fs::create_symlink("../ELSEWHERE", path("TREE/away"));
  fs::create_symlink("..", path("TREE/sub/loop"));
  const auto translated = [](const ProgramRun& run) {
    std::set<std::string> drawings;
    for (const std::string& line : lines(run.out))
      if (line.starts_with("translated ")) drawings.insert(line.substr(11, line.find(" -> ") - 11));
    return drawings;
  };
  const ProgramRun plain = convert("", {"-r", "-o", "out1", "TREE"});
  EXPECT_EQ(plain.exitCode, 0) << plain.out;
  EXPECT_EQ(translated(plain), (std::set<std::string>{"TREE/LINKED.DWG", "TREE/sub/A.DWG"}));
  const ProgramRun followed = convert("", {"-r", "--follow", "-o", "out2", "TREE"});
  EXPECT_EQ(followed.exitCode, 0) << followed.out;
  EXPECT_EQ(translated(followed), (std::set<std::string>{"TREE/LINKED.DWG", "TREE/away/B.DWG", "TREE/sub/A.DWG"}))
      << "the loop back to TREE is walked no second time";
}

// Whatever the names hold, every DXF lands inside the output folder: a path kept below it loses
// its root and the ".." that lead out of the working folder; two drawings whose DXF paths name
// one file are both reported, the second as a clash, and the first DXF stays.
TEST_F(ConvertSafety, OutputStaysInTheOutputFolderAndClashesAreReported) {
  put("up/A.DWG", mixedDrawing(5).bytes);
  put("work/.. B.DWG", mixedDrawing(6).bytes);
  const ProgramRun named = convert("work", {"-o", "../out", "../up/A.DWG", path("work/.. B.DWG")});
  EXPECT_EQ(named.exitCode, 0) << named.out;
  EXPECT_TRUE(exists("out/up/A.dxf"));
  EXPECT_TRUE(exists("out/" + fs::path(path("work/.. B.dxf")).relative_path().string()));
  const ProgramRun flat = convert("work", {"--flat", "-o", "../flat", "../up/A.DWG", path("work/.. B.DWG")});
  EXPECT_EQ(flat.exitCode, 0) << flat.out;
  EXPECT_TRUE(exists("flat/A.dxf"));
  EXPECT_TRUE(exists("flat/.. B.dxf"));

  put("TREE/a/X.DWG", mixedDrawing(5).bytes);
  put("TREE/b/X.DWG", mixedDrawing(7).bytes);
  fs::create_directories(path("OUT/a"));
  fs::create_directory_symlink("a", path("OUT/b"));  // as names that differ only in case would be
  const ProgramRun clash = convert("", {"-r", "-o", "OUT", "TREE"});
  EXPECT_EQ(clash.exitCode, 1);
  const std::vector<std::string> report = lines(clash.out);
  ASSERT_EQ(report.size(), 4u) << clash.out;  // the drawings, the summary and the fonts not found
  EXPECT_TRUE(report[0].starts_with("translated TREE/a/X.DWG -> OUT/a/X.dxf: Release 12, 5 entity records"));
  EXPECT_EQ(report[1], "failed     TREE/b/X.DWG: its DXF file OUT/b/X.dxf is already that of TREE/a/X.DWG");
  ASSERT_EQ(convert("", {"-o", "REF", "TREE/a/X.DWG"}).exitCode, 0);
  EXPECT_TRUE(read("OUT/a/X.dxf") == read("REF/X.dxf")) << "the first drawing's DXF stays";
  EXPECT_TRUE(temporaryFiles("OUT").empty());
}

// Every file below `directory` (links as what they hold), and its bytes.
std::map<std::string, std::string> filesBelow(const std::string& directory) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(directory))
    if (entry.is_symlink())
      files[entry.path().string()] = "link to " + fs::read_symlink(entry.path()).string();
    else if (entry.is_regular_file())
      files[entry.path().string()] = test::readFile(entry.path().string());
  return files;
}

struct OutputClash {
  std::vector<std::string> arguments;
  const char* message;  // the first line on standard error
};

// An output of the batch's own that names an input, the catalogue or another output, by any
// path to it: a usage error naming both, checked before anything is created or written.
TEST_F(ConvertSafety, AnOutputThatNamesAnInputOrAnotherOutputIsAUsageError) {
  put("work/d.dwg", mixedDrawing(5).bytes);
  put("work/in/b.dwg", mixedDrawing(6).bytes);
  put("work/list.txt", "d.dwg\n");
  ASSERT_EQ(convert("work", {"--catalog", "c.sqlite", "-o", "first", "d.dwg"}).exitCode, 0);
  fs::remove_all(path("work/first"));
  fs::create_symlink("d.dwg", path("work/link.jsonl"));
  fs::create_hard_link(path("work/d.dwg"), path("work/hard.jsonl"));
  const std::string one = " are one file: an output may name neither an input nor another output";
  const std::vector<OutputClash> cases = {
      {{"--manifest", "d.dwg", "d.dwg"}, "the manifest d.dwg and the drawing d.dwg"},
      {{"--manifest", "in/b.dwg", "-o", "out", "in"}, "the manifest in/b.dwg and the drawing in/b.dwg"},
      {{"--manifest", "./in/../in/b.dwg", "-r", "-o", "out", "."},
       "the manifest ./in/../in/b.dwg and the drawing ./in/b.dwg"},
      {{"--catalog", "d.dwg", "d.dwg"}, "the catalogue d.dwg and the drawing d.dwg"},
      {{"--manifest", "link.jsonl", "d.dwg"}, "the manifest link.jsonl and the drawing d.dwg"},
      {{"--manifest", "hard.jsonl", "d.dwg"}, "the manifest hard.jsonl and the drawing d.dwg"},
      {{"--catalog", "c.sqlite", "--manifest", "c.sqlite", "d.dwg"},
       "the catalogue c.sqlite and the manifest c.sqlite"},
      {{"--manifest", "new.jsonl", "--catalog", "./new.jsonl", "d.dwg"},
       "the catalogue ./new.jsonl and the manifest new.jsonl"},
      {{"--manifest", "d.dxf", "d.dwg"}, "the DXF file d.dxf of d.dwg and the manifest d.dxf"},
      {{"--svg", "--manifest", "d.svg", "d.dwg"}, "the picture d.svg of d.dwg and the manifest d.svg"},
      {{"--catalog", "d.dxf", "d.dwg"}, "the DXF file d.dxf of d.dwg and the catalogue d.dxf"},
      {{"--manifest", "one.dxf", "-o", "one.dxf", "d.dwg"}, "the DXF file one.dxf of d.dwg and the manifest one.dxf"},
      {{"--catalog", "out/d.svg", "--svg", "-o", "out", "d.dwg"},
       "the picture out/d.svg of d.dwg and the catalogue out/d.svg"},
      {{"--index", "-o", "out", "--manifest", "out/index.html", "d.dwg"},
       "the index out/index.html and the manifest out/index.html"},
      {{"--manifest", "list.txt", "--files-from", "list.txt"},
       "the manifest list.txt and the list of drawings list.txt"},
      {{"--catalog", "list.txt", "--files-from", "list.txt"},
       "the catalogue list.txt and the list of drawings list.txt"},
      {{"--manifest", "d.dwg", "--files-from", "list.txt"}, "the manifest d.dwg and the drawing d.dwg"},
  };
  const std::map<std::string, std::string> before = filesBelow(path("work"));
  for (const OutputClash& c : cases) {
    std::string shown;
    for (const std::string& argument : c.arguments) shown += " " + argument;
    SCOPED_TRACE("morvane-convert" + shown);
    const ProgramRun result = convert("work", c.arguments);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(lines(result.err).front(), "morvane-convert: " + std::string(c.message) + one);
    EXPECT_TRUE(filesBelow(path("work")) == before) << "no file is created, emptied or changed";
  }
}

// A list is read 4096 names at a time: a DXF file or picture that names a drawing of another
// window, or the DXF file of a drawing of an earlier one, fails its drawing before anything is
// written, as within one window, and every drawing stays as it was.
TEST_F(ConvertSafety, OutputsOfDifferentWindowsOfAListAreCheckedBeforeAnythingIsWritten) {
  struct Case {
    std::string first, last;  // the list's first and last names, 4096 missing names between
    std::vector<std::string> options;
    std::vector<std::string> report;  // the two drawings' lines, in order
  };
  const std::vector<Case> cases = {
      {"k.dwg",
       "k.dxf",
       {},
       {"failed     k.dwg: its DXF file k.dxf would replace the drawing k.dxf",
        "failed     k.dxf: its DXF file k.dxf would replace the drawing itself"}},
      {"k.dxf",
       "k.dwg",
       {},
       {"failed     k.dxf: its DXF file k.dxf would replace the drawing itself",
        "failed     k.dwg: its DXF file k.dxf would replace the drawing k.dxf"}},
      {"k.dwg",
       "k.svg",
       {"--svg"},
       {"failed     k.dwg: its picture k.svg would replace the drawing k.svg",
        "failed     k.svg: its picture k.svg would replace the drawing itself"}},
      {"a/X.DWG",
       "a/./X.DWG",
       {},
       {"translated a/X.DWG -> a/X.dxf: ", "failed     a/./X.DWG: its DXF file a/./X.dxf is already that of a/X.DWG"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first + " ... " + c.last);
    fs::remove_all(path("work"));
    for (const char* name : {"k.dwg", "k.dxf", "k.svg", "a/X.DWG"})
      put(std::string("work/") + name, mixedDrawing(3).bytes);
    std::string list = c.first + "\n";
    for (int i = 0; i < 4096; ++i) list += "missing" + std::to_string(i) + ".dwg\n";
    put("work/list", list + c.last + "\n");
    const std::map<std::string, std::string> before = filesBelow(path("work"));
    std::vector<std::string> arguments = c.options;
    arguments.insert(arguments.end(), {"--files-from", "list"});
    const ProgramRun result = convert("work", arguments);
    EXPECT_EQ(result.exitCode, 1);
    std::vector<std::string> report;
    for (const std::string& line : lines(result.out))
      if (!line.starts_with("failed     missing") && (line.starts_with("failed") || line.starts_with("translated")))
        report.push_back(line);
    ASSERT_EQ(report.size(), 2u) << result.out.substr(0, 2000);
    EXPECT_EQ(report[0].substr(0, c.report[0].size()), c.report[0]);
    EXPECT_EQ(report[1], c.report[1]);
    std::map<std::string, std::string> after = filesBelow(path("work"));
    after.erase(path("work/a/X.dxf"));  // the one DXF written, by the first drawing of the last case
    EXPECT_TRUE(after == before) << "no drawing is replaced, no other file written";
  }
}

// A DXF file that is, by another name of its directory entry, a drawing of the batch (here a
// folder bound at a second path; names that differ only in case on a file system that ignores
// case) fails its drawing before anything is written, within a window of a list and across
// windows, and the drawing stays.
TEST_F(ConvertSafety, AnOutputThatIsADrawingByAnotherNameOfItsEntryFailsItsDrawing) {
  put("work/a/k.dxf", mixedDrawing(3).bytes);
  put("work/a/k.dwg", mixedDrawing(4).bytes);
  const SmallDisk bound(path("work/b"), 0, path("work/a"));
  MORVANE_REQUIRE(bound.missing());
  const std::string replaces = "failed     b/k.dwg: its DXF file b/k.dxf would replace the drawing a/k.dxf";
  const std::string itself = "failed     a/k.dxf: its DXF file a/k.dxf would replace the drawing itself";
  std::string fillers;
  for (int i = 0; i < 4096; ++i) fillers += "missing" + std::to_string(i) + ".dwg\n";
  struct Case {
    std::string list;
    std::vector<std::string> report;
  };
  for (const Case& c :
       {Case{"a/k.dxf\nb/k.dwg\n", {itself, replaces}}, Case{"a/k.dxf\n" + fillers + "b/k.dwg\n", {itself, replaces}},
        Case{"b/k.dwg\n" + fillers + "a/k.dxf\n", {replaces, itself}}}) {
    SCOPED_TRACE(c.list.substr(0, 20));
    put("work/list", c.list);
    const std::map<std::string, std::string> before = filesBelow(path("work/a"));
    const ProgramRun result = convert("work", {"--files-from", "list"});
    EXPECT_EQ(result.exitCode, 1);
    std::vector<std::string> report;
    for (const std::string& line : lines(result.out))
      if (line.starts_with("failed     a/") || line.starts_with("failed     b/")) report.push_back(line);
    EXPECT_EQ(report, c.report) << result.out.substr(0, 2000);
    EXPECT_TRUE(filesBelow(path("work/a")) == before) << "no drawing is replaced, no other file written";
  }
}

TEST_F(ConvertSafety, LongAndStrangeNames) {
  const std::string longName = std::string(247, 'N') + ".dwg";  // 251 bytes: its DXF name fits, its temporary too
  put("IN/" + longName, mixedDrawing(5).bytes);
  put("IN/new\nline\x1b[2J.dwg", mixedDrawing(5).bytes);
  const ProgramRun result = convert("", {"IN"});
  EXPECT_EQ(result.exitCode, 0) << result.out;
  EXPECT_TRUE(exists("IN/" + std::string(247, 'N') + ".dxf"));
  const std::vector<std::string> report = lines(result.out);
  ASSERT_EQ(report.size(), 4u) << "one line per drawing, whatever its name holds, the summary and the fonts not found";
  EXPECT_TRUE(report[1].starts_with("translated IN/new\\nline\\x1b[2J.dwg -> IN/new\\nline\\x1b[2J.dxf: "))
      << report[1];
}

TEST_F(ConvertSafety, AReportThatCannotBeWrittenFailsTheRun) {
  put("A.DWG", mixedDrawing(5).bytes);
  const test::CommandResult result =
      test::runCommand("cd " + test::shellQuoted(path("")) + " && " + test::shellQuoted(MORVANE_CONVERT_BINARY) +
                       " A.DWG > /dev/full 2> err; echo \" $?\"");
  EXPECT_EQ(result.output, " 1\n");
  EXPECT_EQ(read("err"), "morvane-convert: cannot write the report: No space left on device\n");
}

// A disk that fills up: the drawing fails with the system's reason, no temporary file stays,
// and a DXF of the same name is left as it was; the same for a partial DXF of --keep-partial.
TEST_F(ConvertSafety, AFullDiskFailsTheDrawingAndLeavesNothing) {
  const SmallDisk disk(path("FULL"), 64);
  MORVANE_REQUIRE(disk.missing());
  put("PLAN.DWG", mixedDrawing(2000).bytes);  // a DXF of some 190 kB
  // 2000 lines, then a record of an unrecognised kind: a partial DXF of some 180 kB.
  test::Bytes records;
  for (int i = 0; i < 2000; ++i) records.raw(test::entityRecord(1, 0, 0, test::Bytes().f64(0).f64(0).f64(1).f64(i)));
  put("CUT.DWG",
      test::DrawingBuilder("AC1004").entities(records.raw(test::entityRecord(5, 0, 0, test::Bytes()))).build());
  put("FULL/PLAN.dxf", "the earlier DXF");
  const ProgramRun result = convert("", {"-o", "FULL", "--keep-partial", "PLAN.DWG", "CUT.DWG"});
  EXPECT_EQ(result.exitCode, 1);
  const std::vector<std::string> report = lines(result.out);
  ASSERT_EQ(report.size(), 3u) << result.out;
  EXPECT_EQ(report[0],
            "failed     PLAN.DWG: cannot write FULL/PLAN.dxf: No space left on device. The DXF file could not be "
            "written: no DXF is kept, and a DXF file of that name is left as it was.");
  EXPECT_TRUE(report[1].starts_with("failed     CUT.DWG at offset ")) << report[1];
  EXPECT_TRUE(endsWith(report[1],
                       "; partial DXF not kept: cannot write FULL/CUT.dxf: No space left on device. The "
                       "drawing is damaged at byte 81006 (0x13c6e): no DXF is kept."))
      << report[1];
  EXPECT_EQ(read("FULL/PLAN.dxf"), "the earlier DXF");
  EXPECT_EQ(names("FULL"), std::set<std::string>{"PLAN.dxf"});

  // morvane writes its DXF beside the drawing typed with its folder.
  put("FULL/X.dwg", mixedDrawing(800).bytes);
  put("FULL/X.dxf", "the earlier DXF");
  const ProgramRun interactive = morvane("", path("FULL/X"), "2");
  EXPECT_EQ(interactive.exitCode, 1);
  EXPECT_NE(interactive.out.find("\nerror : cannot write " + path("FULL/X.dxf") + ": No space left on device"),
            std::string::npos)
      << interactive.out;
  EXPECT_EQ(interactive.out.find("created"), std::string::npos);
  EXPECT_EQ(read("FULL/X.dxf"), "the earlier DXF");
  EXPECT_EQ(names("FULL"), (std::set<std::string>{"PLAN.dxf", "X.dwg", "X.dxf"}));
}

// Another program rewrites the drawing, shorter and longer, while the batch reads it: each
// drawing is translated whole or fails with its message; the batch never dies of a signal.
TEST_F(ConvertSafety, ADrawingRewrittenMeanwhileNeverCrashesTheBatch) {
  const std::string drawing = mixedDrawing(100000).bytes;
  put("BIG.DWG", drawing);
  put("CUT.DWG", drawing.substr(0, 200000));
  const std::string command =
      "cd " + test::shellQuoted(path("")) +
      " || exit 1; (for i in $(seq 400); do cp CUT.DWG BIG.DWG.new; mv BIG.DWG.new BIG.DWG; : > BIG.DWG; "
      "cat CUT.DWG > BIG.DWG; done) & writer=$!; for i in $(seq 20); do " +
      test::shellQuoted(MORVANE_CONVERT_BINARY) +
      " -o out BIG.DWG BIG.DWG > report 2>&1; code=$?; [ $code -le 1 ] || { echo \"exit $code\"; cat report; }; "
      "done; kill $writer 2>/dev/null; wait";
  const test::CommandResult result = test::runCommand(command);
  EXPECT_EQ(result.output, "") << "every run ends with exit code 0 or 1";
  EXPECT_TRUE(read("report").find("2 drawings: ") != std::string::npos) << read("report");
  EXPECT_TRUE(temporaryFiles("out").empty());
}

// Two runs at once into one folder and one new catalogue, over the corpus: both translate every
// drawing (no false clash, no picture of the other run's file), the DXF files are those of one
// run alone, and the catalogue holds each drawing once with its texts.
TEST_F(ConvertSafety, TwoRunsSideBySideIntoOneFolderAndOneCatalogue) {
  MORVANE_REQUIRE(test::folderMissing(test::corpusFolder()));
  const std::string corpus = test::corpusFolder().string();
  ASSERT_EQ(convert("", {"-q", "-r", "-j", "8", "--svg", "-o", "alone", "--catalog", "alone.sqlite", "--texts", corpus})
                .exitCode,
            0);
  const std::map<std::string, std::string> dxfAlone = dxfFilesBelow("alone");
  ASSERT_EQ(dxfAlone.size(), test::drawingsBelow(test::corpusFolder()).size());
  const std::string rows =
      "SELECT sha256, outcome, dxf_sha256, entities FROM drawings ORDER BY 1;"
      "SELECT sha256, kind, value FROM texts ORDER BY 1, 2, 3;";
  const std::string rowsAlone =
      test::runCommand("sqlite3 " + test::shellQuoted(path("alone.sqlite")) + " '" + rows + "'").output;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    fs::remove_all(path("both"));
    fs::remove(path("both.sqlite"));
    const std::string run = test::shellQuoted(MORVANE_CONVERT_BINARY) +
                            " -q -r -j 8 --svg -o both --catalog both.sqlite --texts " + test::shellQuoted(corpus);
    const test::CommandResult result = test::runCommand(
        "cd " + test::shellQuoted(path("")) + " && { " + run + " > first 2>&1; echo \"first $?\" > code1; } & " +
        "cd " + test::shellQuoted(path("")) + " && { " + run + " > second 2>&1; echo \"second $?\" > code2; } & wait");
    EXPECT_EQ(read("code1") + read("code2"), "first 0\nsecond 0\n") << read("first") << read("second");
    EXPECT_EQ(read("first") + read("second"), "") << "-q reports nothing of a drawing translated cleanly";
    EXPECT_TRUE(dxfFilesBelow("both") == dxfAlone);
    EXPECT_EQ(test::runCommand("sqlite3 " + test::shellQuoted(path("both.sqlite")) + " '" + rows + "'").output,
              rowsAlone);
  }
}

struct SignalCase {
  int signal;
  const char* name;
};

// A real signal to a real batch: the drawings in flight are abandoned, their temporary files
// removed, the report says what was done and not, and the exit code is 128 + the signal.
TEST_F(ConvertSafety, ASignalInterruptsTheBatchAndLeavesNoDebris) {
  const std::string drawing = mixedDrawing(100000).bytes;
  put("DRAWINGS/D000.DWG", drawing);
  for (int i = 1; i < 120; ++i)
    fs::create_hard_link(path("DRAWINGS/D000.DWG"), path("DRAWINGS/D" + std::to_string(1000 + i) + ".DWG"));
  for (const SignalCase c :
       {SignalCase{SIGINT, "SIGINT"}, SignalCase{SIGTERM, "SIGTERM"}, SignalCase{SIGHUP, "SIGHUP"}}) {
    SCOPED_TRACE(c.name);
    const std::string out = std::string("out-") + c.name;
    // Waits for the first report line, then signals the converter.
    const std::string command =
        "cd " + test::shellQuoted(path("")) + " && { " + test::shellQuoted(MORVANE_CONVERT_BINARY) + " -j 2 -o " + out +
        " DRAWINGS > report-" + c.name + " 2>&1 & pid=$!; while [ ! -s report-" + c.name +
        " ]; do sleep 0.01; done; kill -" + std::string(c.name).substr(3) + " $pid; wait $pid; echo $?; }";
    const test::CommandResult result = test::runCommand(command);
    EXPECT_EQ(result.output, std::to_string(128 + c.signal) + "\n");
    const std::vector<std::string> report = lines(read(std::string("report-") + c.name));
    ASSERT_GE(report.size(), 2u);
    EXPECT_TRUE(report.back().starts_with(std::string("interrupted by ") + c.name + ": ")) << report.back();
    EXPECT_LT(report.size(), 120u) << "the batch ended early";
    EXPECT_TRUE(temporaryFiles(out).empty());
    for (const auto& entry : fs::directory_iterator(path(out)))
      EXPECT_TRUE(endsWith(test::readFile(entry.path().string()), "\r\nEOF")) << entry.path();
  }
}

// A closed output pipe, as `morvane-convert DIR | head -1` makes: the batch ends as interrupted
// by SIGPIPE, without debris.
TEST_F(ConvertSafety, AClosedPipeEndsTheBatch) {
  const std::string drawing = mixedDrawing(20000).bytes;
  put("DRAWINGS/D000.DWG", drawing);
  for (int i = 1; i < 200; ++i)
    fs::create_hard_link(path("DRAWINGS/D000.DWG"), path("DRAWINGS/D" + std::to_string(1000 + i) + ".DWG"));
  const test::CommandResult result =
      test::runCommand("cd " + test::shellQuoted(path("")) + " && { " + test::shellQuoted(MORVANE_CONVERT_BINARY) +
                       " -j 2 -o out DRAWINGS 2> err; echo $? > code; } | head -1");
  EXPECT_TRUE(result.output.starts_with("translated DRAWINGS/D000.DWG -> out/D000.dxf")) << result.output;
  EXPECT_EQ(read("code"), "141\n");
  EXPECT_NE(read("err").find("morvane-convert: interrupted by SIGPIPE: "), std::string::npos) << read("err");
  EXPECT_TRUE(temporaryFiles("out").empty());
}

}  // namespace
}  // namespace morvane
