// The Windows parts of the platform layer, run under Wine: the names of DOS (drive letters,
// backslashes, PATH split at ';'), names that are not ASCII, files written with exactly their
// bytes, the code pages' tables, the system's SHA-256, the copy of a file, and the console's
// drawing where it has no virtual-terminal sequences.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "archive/sha256.h"
#include "convert/drawing_list.h"
#include "convert/written_files.h"
#include "platform/code_page.h"
#include "platform/console_steps.h"
#include "platform/directory_listing.h"
#include "platform/file_bytes.h"
#include "platform/replacement_file.h"
#include "platform/search_path.h"
#include "platform/wide_names.h"
#include "shell/copy_file.h"
#include "shell/file_utilities.h"
#include "shell/find_file.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;

// A fresh folder under the temporary one, removed afterwards; `path` ends in a backslash.
class WindowsFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("morvane-" + std::to_string(GetCurrentProcessId()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    path = root.string() + "\\";
  }
  void TearDown() override { fs::remove_all(root); }
  void write(const std::string& name, const std::string& bytes) {
    std::ofstream(fs::path(wideText(path + name)), std::ios::binary) << bytes;
  }
  std::string read(const std::string& name) {
    std::ifstream in(fs::path(wideText(path + name)), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  fs::path root;
  std::string path;
};

TEST(WindowsNames, DirectoryPartsOfDosPatterns) {
  const struct {
    const char* pattern;
    const char* directory;
  } cases[] = {
      {"A:", "A:"},
      {"A:*.DWG", "A:"},
      {"C:\\DWG\\", "C:\\DWG\\"},
      {"C:\\DWG\\*.DWG", "C:\\DWG\\"},
      {"dwg/arc*.dwg", "dwg/"},
      {"*.dwg", ""},
  };
  for (const auto& each : cases) EXPECT_EQ(patternDirectory(each.pattern), each.directory) << each.pattern;
}

TEST_F(WindowsFolder, ListsWithBackslashesAndDriveLetters) {
  write("ARC1.DWG", "12345");
  write("b.dwg", "1");
  write(".hidden.dwg", "1");
  write("notes.txt", "1");
  fs::create_directory(root / "SUB.DWG");
  const auto entries = listDirectory(path + "*.dwg");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "ARC1.DWG");
  EXPECT_EQ(entries[0].size, 5u);
  EXPECT_GE(entries[0].year, 2020);
  EXPECT_EQ(entries[1].name, "b.dwg");
  EXPECT_TRUE(isFolder(path + "SUB.DWG"));
  EXPECT_EQ(subdirectories(path), std::vector<std::string>{path + "SUB.DWG"});
  // The drive of the folder, named by its letter alone.
  const std::string drive = path.substr(0, 2);
  EXPECT_GT(freeSpace(drive), 0u);
  EXPECT_GT(freeSpace(path + "*.dwg"), 0u);
  EXPECT_EQ(freeSpace("Q:\\no such folder\\*.dwg"), 0u);
}

TEST_F(WindowsFolder, SearchPathTakesTheOwnPlaceThenPathSplitAtSemicolons) {
  fs::create_directory(root / "p1");
  fs::create_directory(root / "p2");
  write("p2\\ARC1.DWG", "x");
  const std::string pathVariable = path + "p1;" + path + "p2";
  // The name as the folder holds it, whatever its case as typed, as on POSIX.
  EXPECT_EQ(searchPath("arc1.dwg", pathVariable), path + "p2\\ARC1.DWG");
  write("p1\\ARC1.DWG", "x");
  EXPECT_EQ(searchPath("ARC1.DWG", pathVariable), path + "p1\\ARC1.DWG");
  EXPECT_EQ(searchPath(path + "p2\\ARC1.DWG", ""), path + "p2\\ARC1.DWG");
  EXPECT_EQ(searchPath("*.DWG", pathVariable), std::nullopt);
  EXPECT_EQ(searchPath("none.dwg", pathVariable), std::nullopt);
}

TEST_F(WindowsFolder, ReplacementFileWritesItsBytesAndReplacesTheTarget) {
  write("out.dxf", "old");
  {
    ReplacementFile file(path + "out.dxf", ReplacementFile::Durability::renamed);
    ASSERT_TRUE(file.create());
    std::fputs("  0\r\nSECTION\r\n\n", file.file());
    ASSERT_TRUE(file.complete());
  }
  EXPECT_EQ(read("out.dxf"), "  0\r\nSECTION\r\n\n");
  {
    ReplacementFile file(path + "out.dxf", ReplacementFile::Durability::synced);
    ASSERT_TRUE(file.create());
    std::fputs("part", file.file());
  }
  EXPECT_EQ(read("out.dxf"), "  0\r\nSECTION\r\n\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 1) << "no temporary file left";
}

TEST_F(WindowsFolder, NamesThatAreNotAsciiKeepTheirCharacters) {
  const std::string name = "Zeichnung-\xc3\xa4\xe2\x82\xac-\xd0\x96.dwg";  // ä, €, Ж
  write(name, "AC1004 bytes");
  const auto entries = listDirectory(path + "*.dwg");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, name);
  const FileBytes::Loaded loaded = FileBytes::load(path + name);
  ASSERT_TRUE(loaded.bytes) << loaded.reason;
  EXPECT_EQ(loaded.bytes->size(), 12u);
  EXPECT_TRUE(searchPath(path + name, "").has_value());
  // The C library's narrow names are UTF-8 too: the manifest's code page.
  EXPECT_EQ(GetACP(), static_cast<UINT>(CP_UTF8));
  std::FILE* file = std::fopen((path + name).c_str(), "rb");
  EXPECT_NE(file, nullptr);
  if (file) std::fclose(file);
  // The converter's list: the drawing and its DXF file beside it, named as the folder names them.
  ConvertOptions options;
  options.paths = {path};
  const std::vector<DrawingJob> jobs = listDrawings(options);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].problem, "");
  EXPECT_EQ(jobs[0].drawingPath, path + name);
  EXPECT_EQ(jobs[0].dxfPath, path + "Zeichnung-\xc3\xa4\xe2\x82\xac-\xd0\x96.dxf");
  std::pair<std::uint64_t, std::uint64_t> a, b;
  ASSERT_TRUE(fileIdentity(path + name, a));
  ASSERT_TRUE(fileIdentity(path + "." + "\\" + name, b));
  EXPECT_EQ(a, b);
}

TEST_F(WindowsFolder, FileBytesRefusesWhatIsNoDrawingFile) {
  EXPECT_EQ(FileBytes::load(path).problem, FileBytes::Loaded::Problem::notRegularFile);
  EXPECT_EQ(FileBytes::load(path).reason, "it is a directory, not a drawing");
  const FileBytes::Loaded missing = FileBytes::load(path + "none.dwg");
  EXPECT_EQ(missing.problem, FileBytes::Loaded::Problem::cannotRead);
  EXPECT_EQ(missing.reason, "No such file or directory");
}

TEST_F(WindowsFolder, CopyKeepsTheBytesAndRefusesTheSameFile) {
  write("a.dwg", std::string("a\r\nb\n\x1a\0c", 8));
  const CopyOutcome outcome = copyBytes(path + "a.dwg", path + "b.dwg");
  ASSERT_TRUE(outcome.copied) << outcome.failure;
  EXPECT_EQ(outcome.bytes, 8u);
  EXPECT_EQ(read("b.dwg"), read("a.dwg"));
  EXPECT_TRUE(isReadableFile(path + "a.dwg"));
  EXPECT_FALSE(isReadableFile(path));
  EXPECT_EQ(refusal(path + "a.dwg", path + "b.dwg"), "");
  EXPECT_NE(refusal(path + "a.dwg", path + "A.DWG").find("are the same file"), std::string::npos);
  SetFileAttributesW(wideText(path + "b.dwg").c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_NE(refusal(path + "a.dwg", path + "b.dwg").find("it is read-only"), std::string::npos);
  SetFileAttributesW(wideText(path + "b.dwg").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Find file: the folders of PATH split at ';', the names found joined with backslashes.
TEST_F(WindowsFolder, FindFileJoinsNamesWithBackslashes) {
  fs::create_directories(root / "tree" / "SUB");
  fs::create_directory(root / "onpath");
  write("tree\\SUB\\ARC1.DWG", "x");
  write("onpath\\arc1.dwg", "x");
  const fs::path before = fs::current_path();
  fs::current_path(root / "tree");
  const std::vector<DirectoryEntry> found = findFiles("arc1.dwg", "Q:\\none;" + path + "onpath");
  fs::current_path(before);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].name, path + "tree\\SUB\\ARC1.DWG");
  EXPECT_EQ(found[1].name, path + "onpath\\arc1.dwg");
}

// The shell's texts name folders as Windows writes them: with a backslash.
TEST_F(WindowsFolder, ShellTextsWriteFoldersWithBackslashes) {
  fs::create_directory(root / "DWG");
  write("a.dwg", "12345");
  const std::string folder = path + "DWG";
  const struct {
    ListingKind kind;
    std::string hint;
  } cases[] = {
      {ListingKind::drawingFiles, folder + " is a folder: type " + folder + "\\ to list its drawings"},
      {ListingKind::userFiles, folder + " is a folder: type " + folder + "\\* to list its files"},
  };
  for (const auto& each : cases) {
    ScreenConsole console({""});
    listFiles(console, folder, each.kind);
    EXPECT_NE(console.output().find(each.hint), std::string::npos) << console.output();
  }
  ScreenConsole console({path + "a.dwg", folder, ""});
  copyFile(console);
  EXPECT_NE(console.output().find("5 bytes copied to " + folder + "\\a.dwg"), std::string::npos) << console.output();
  EXPECT_EQ(read("DWG\\a.dwg"), "12345");
}

// The terminal console's sequences as the console API's steps.
TEST(WindowsConsole, SequencesBecomeConsoleSteps) {
  using Kind = ConsoleStep::Kind;
  const struct {
    const char* bytes;
    std::vector<ConsoleStep> steps;
  } cases[] = {
      {"\x1b[0m\x1b[1;25r\x1b[H\x1b[2J", {{Kind::cursor, "", 0, 0}, {Kind::clearWindow, ""}}},
      {"\x1b[3;12HMain Menu\x1b[25;80H",
       {{Kind::cursor, "", 2, 11}, {Kind::text, "Main Menu"}, {Kind::cursor, "", 24, 79}}},
      {"Zeichnung-\xc3\xa4\n\x1b[r", {{Kind::text, "Zeichnung-\xc3\xa4\n"}}},
      {"a\x1b[K\x1b[12;", {{Kind::text, "a"}}},  // another kind of sequence, and one cut off
  };
  for (const auto& each : cases) EXPECT_EQ(consoleSteps(each.bytes), each.steps) << each.bytes;
}

// The bytes that the C library's tables give on POSIX: the DXF is the same on both systems.
TEST(WindowsCodePages, TablesGiveTheBytesOfPosix) {
  std::string scratch;
  const struct {
    int number;
    int dxfNumber;
    const char* text;
    const char* dxf;
  } cases[] = {
      {437, 1252, "\x84\x81", "\xe4\xfc"},       // ä ü
      {437, 1252, "\xe1\xc9", "\xdf\\U+2554"},   // ß, and box drawing, which Windows-1252 lacks
      {866, 1252, "\x80", "\\U+0410"},           // А
      {866, 1251, "\x80\xef", "\xc0\xff"},       // А я
      {852, 1250, "\xa5\xd8", "\xb9\xec"},       // ą ě
      {737, 1253, "\x80\x97", "\xc1\xd9"},       // Α Ω
      {857, 1254, "\x9e\x8d", "\xde\xfd"},       // Ş ı
      {850, 1252, "\xd5", "\\U+0131"},           // ı
      {1252, 1252, "\x80\x81", "\x80\\U+0081"},  // €, and a byte that Windows-1252 leaves undefined
  };
  std::int64_t counted = 0;
  for (const auto& each : cases)
    EXPECT_EQ(CodePage::require(each.number, each.dxfNumber).transcode(each.text, scratch, counted), each.dxf)
        << each.number;
}

TEST(WindowsDigests, Sha256OfTheSystem) {
  EXPECT_EQ(sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
}  // namespace morvane
