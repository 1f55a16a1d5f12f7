#include "shell/file_utilities.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "shell/copy_file.h"
#include "shell/find_file.h"
#include "support/drawing_builder.h"
#include "support/recording_console.h"
#include "support/scratch_directory.h"

namespace morvane {
namespace {

using test::makeFile;
using test::ScratchDirectory;

const char* const kHeads = "        NAME              SIZE                DATE       TIME";
const char* const kDashes = "        ----              ----                ----       ----";

// Rows 10 to 23 of a screen as one text: an entry that runs over rows reads as a whole.
std::string entryArea(const ScreenModel& screen) {
  std::string text;
  for (int row = 10; row <= 23; ++row) text += screen.textAt(row, 0, ScreenModel::kColumns);
  return text;
}

// The name column of a listing row, without its leading blanks.
std::string nameAt(const ScreenModel& screen, int row) {
  std::string name = screen.textAt(row, 0, 13);
  name.erase(0, name.find_first_not_of(' '));
  return name;
}

// The closing line at row 24: the count, a free-space figure, and the cursor after the prompt.
void expectClosingLine(const ScreenModel& screen, int count) {
  const std::string line = screen.rowText(24);
  const std::string head = std::to_string(count) + " File(s) : ";
  const std::string tail = " Bytes free : Press any key to continue";
  ASSERT_GT(line.size(), head.size() + tail.size()) << line;
  EXPECT_EQ(line.substr(0, head.size()), head) << line;
  EXPECT_EQ(line.substr(line.size() - tail.size()), tail) << line;
  const std::string figure = line.substr(head.size(), line.size() - head.size() - tail.size());
  EXPECT_EQ(figure.find_first_not_of("0123456789"), std::string::npos) << line;
  EXPECT_EQ(screen.cursorColumn(), static_cast<int>(line.size()) + 1);
}

TEST(FileUtilitiesMenu, TextsAtTheirRows) {
  ScreenConsole console({"5", "0"});
  Shell shell(console);
  fileUtilitiesMenu(shell);
  const ScreenModel& screen = console.screen();
  EXPECT_EQ(screen.rowText(1), "    M O R V A N E");
  EXPECT_EQ(screen.rowText(7), "File Utilities");
  EXPECT_EQ(screen.rowText(8), "");
  EXPECT_EQ(screen.rowText(9), "  0.  Main Menu");
  EXPECT_EQ(screen.rowText(10), "  1.  List drawing files");
  EXPECT_EQ(screen.rowText(11), "  2.  List user files");
  EXPECT_EQ(screen.rowText(12), "");
  EXPECT_EQ(screen.rowText(13), "  3.  Find file");
  EXPECT_EQ(screen.rowText(14), "  4.  Copy file");
  EXPECT_EQ(screen.rowText(15), "");
  EXPECT_EQ(screen.rowText(16), "Enter selection: 0");  // the rejected "5" was blanked
}

TEST(FileUtilitiesMenu, EveryChoiceComesBackToTheMenu) {
  ScratchDirectory scratch;
  scratch.enter();
  ScreenConsole console({"1", "", "key", "2", "*", "key", "3", "x.dwg", "key", "4", "a", "b", "key", "0"});
  Shell shell(console);
  fileUtilitiesMenu(shell);
  EXPECT_EQ(console.keysWaited(), 4);
  for (const char* text : {"\nEnter drive or directory: ", "Listing of *.dwg ", "\nEnter search parameters: ",
                           "Listing of * ", "\nEnter file name to search for: ", "Search for x.dwg ", "Copy file\n"}) {
    EXPECT_NE(console.output().find(text), std::string::npos) << text;
  }
  EXPECT_EQ(console.screen().rowText(7), "File Utilities");
}

TEST(ListFiles, EntryColumnsDatesAndSizes) {
  ScratchDirectory scratch;
  scratch.enter();
  makeFile("A.DWG", 1234);
  test::setModified("A.DWG", 1987, 12, 31, 17, 5);
  makeFile("b.dwg", 5'000'000'000ULL);
  test::setModified("b.dwg", 2050, 1, 2, 3, 4);
  makeFile("c.txt");
  makeFile(".hidden.dwg");
  std::filesystem::create_directory("dir.dwg");

  ScreenConsole console({"key"});
  listFiles(console, "", ListingKind::drawingFiles);
  const ScreenModel& screen = console.screen();
  EXPECT_EQ(screen.rowText(1), "    M O R V A N E");
  EXPECT_EQ(screen.rowText(6), "Listing of *.dwg");
  EXPECT_EQ(screen.rowText(8), kHeads);
  EXPECT_EQ(screen.rowText(9), kDashes);
  EXPECT_EQ(screen.rowText(10),
            "        A.DWG"
            "       "
            "      1234"
            "          "
            "   12-31-1987"
            "    17:05");
  EXPECT_EQ(screen.rowText(11),
            "        b.dwg"
            "       "
            "5000000000"
            "          "
            "   01-02-2050"
            "    03:04");
  EXPECT_EQ(screen.rowText(12), "");
  expectClosingLine(screen, 2);
  EXPECT_EQ(console.keysWaited(), 1);
}

TEST(ListFiles, TypedTextAndPattern) {
  ScratchDirectory scratch;
  scratch.enter();
  std::filesystem::create_directory("dwg");
  std::filesystem::create_directory("plans");
  for (const char* name : {"dwg/IN.DWG", "dwgplan.dwg", "DWGX.DWG", "plan.dwg", "notes.txt"}) makeFile(name);
  struct Case {
    const char* typed;
    ListingKind kind;
    const char* title;
    std::vector<std::string> names;
    const char* line = "";  // what an empty listing says on row 10
  };
  const Case cases[] = {
      {"dwg/", ListingKind::drawingFiles, "Listing of dwg/*.dwg", {"IN.DWG"}},
      {"dwg", ListingKind::drawingFiles, "Listing of dwg*.dwg", {"DWGX.DWG", "dwgplan.dwg"}},
      {"plans",
       ListingKind::drawingFiles,
       "Listing of plans*.dwg",
       {},
       "plans is a folder: type plans/ to list its drawings"},
      {"nosuch/", ListingKind::drawingFiles, "Listing of nosuch/*.dwg", {}, "no such folder: nosuch"},
      {"nosuch/x", ListingKind::drawingFiles, "Listing of nosuch/x*.dwg", {}, "no such folder: nosuch"},
      {"dwg/IN", ListingKind::drawingFiles, "Listing of dwg/IN*.dwg", {"IN.DWG"}},
      {"*.txt", ListingKind::userFiles, "Listing of *.txt", {"notes.txt"}},
      {"P*", ListingKind::userFiles, "Listing of P*", {"plan.dwg"}},
      {"", ListingKind::userFiles, "Listing of", {}},
      {"dwg", ListingKind::userFiles, "Listing of dwg", {}, "dwg is a folder: type dwg/* to list its files"},
      {"dwg/", ListingKind::userFiles, "Listing of dwg/", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ScreenConsole console({"key"});
    listFiles(console, c.typed, c.kind);
    const ScreenModel& screen = console.screen();
    EXPECT_EQ(screen.rowText(6), c.title);
    std::vector<std::string> names;
    for (int row = 10; row < 10 + static_cast<int>(c.names.size()) + 1; ++row) {
      if (!nameAt(screen, row).empty()) names.push_back(nameAt(screen, row));
    }
    if (c.names.empty())
      EXPECT_EQ(screen.rowText(10), c.line);
    else
      EXPECT_EQ(names, c.names);
    expectClosingLine(screen, static_cast<int>(c.names.size()));
  }
}

TEST(ListFiles, MissingDirectoryHasNoFreeSpace) {
  ScreenConsole console({"key"});
  listFiles(console, "/nosuch-morvane-folder/", ListingKind::drawingFiles);
  EXPECT_EQ(console.screen().rowText(24), "0 File(s) : 0 Bytes free : Press any key to continue");
}

TEST(ListFiles, FourteenEntriesToAPage) {
  for (const int files : {14, 15, 28, 29}) {
    SCOPED_TRACE(files);
    ScratchDirectory scratch;
    for (int i = 1; i <= files; ++i) makeFile(scratch.file(formatText("F%02d.DWG", i)));
    test::RecordingConsole console(std::vector<std::string>(3, "key"));
    listFiles(console, scratch.path() + "/", ListingKind::drawingFiles);

    const std::size_t mores = static_cast<std::size_t>(files / 14);
    ASSERT_EQ(console.waits.size(), mores + 1);
    for (std::size_t page = 0; page <= mores; ++page) {
      const ScreenModel& screen = console.waits[page];
      EXPECT_EQ(screen.rowText(1), "    M O R V A N E");
      for (int row = 10; row <= 23; ++row) {
        const int number = static_cast<int>(page) * 14 + row - 9;
        EXPECT_EQ(nameAt(screen, row), number <= files ? formatText("F%02d.DWG", number) : "") << row;
      }
      if (page < mores) {
        EXPECT_EQ(screen.rowText(24), "** MORE **");
      }
    }
    expectClosingLine(console.waits.back(), files);
    EXPECT_EQ(console.waits.back().rowText(8), kHeads);
  }
}

// Find file's rows keep their columns: a path that the name column and the blanks after it (19
// characters) cannot hold keeps its end after "...".
TEST(ListFiles, FindFileRowsCutLongPathsOnTheirLeft) {
  struct Case {
    std::string path;
    std::string shown;  // the row's first 20 columns
  };
  const Case cases[] = {
      {"PLAN.DWG", "     PLAN.DWG       "},
      {"/a/b/PLAN.DWG", "/a/b/PLAN.DWG       "},
      {"./old/PLAN.DWG", "     ./old/PLAN.DWG "},
      {"/floppy1/PLAN.DWG", "  /floppy1/PLAN.DWG "},
      {"/archive/folders/PLAN.DWG", "...folders/PLAN.DWG "},
      {"/" + std::string(1500, 'd') + "/END.DWG", "...dddddddd/END.DWG "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    DirectoryEntry entry;
    entry.name = c.path;
    entry.size = 42;
    entry.year = 2001, entry.month = 9, entry.day = 8, entry.hour = 7, entry.minute = 6;
    test::RecordingConsole console({"key"});
    writeListingHead(console, "Search for %s \n\n", "PLAN.DWG");
    writeListingEntries(console, {entry}, {entry.name});
    console.waitKey();
    ASSERT_EQ(console.waits.size(), 1u);
    EXPECT_EQ(console.waits[0].rowText(10), c.shown + "        42             09-08-2001    07:06");
    EXPECT_EQ(console.waits[0].rowText(11), "");
  }
}

TEST(ListFiles, TypedTextOfAnyLength) {
  ScreenConsole console({"key"});
  const std::string typed(500, 'x');
  listFiles(console, typed + "/", ListingKind::drawingFiles);
  const ScreenModel& screen = console.screen();
  EXPECT_EQ(screen.rowText(1), "    M O R V A N E");
  EXPECT_EQ(screen.rowText(6), "Listing of " + std::string(69, 'x'));
  EXPECT_EQ(screen.rowText(7), std::string(76, 'x') + "...");
  EXPECT_EQ(screen.rowText(10), kHeads);
  EXPECT_EQ(screen.rowText(24), "0 File(s) : 0 Bytes free : Press any key to continue");
}

TEST(FindFile, HitsInSubdirectoriesAndAlongPath) {
  ScratchDirectory scratch;
  for (const char* folder : {"work", "work/sub", "work/sub/deeper", "work/.hidden", "bin"}) {
    std::filesystem::create_directory(scratch.file(folder));
  }
  for (const char* name : {"work/top.dwg", "work/sub/deeper/Plan.DWG", "work/.hidden/plan.dwg", "bin/PLAN.dwg"}) {
    makeFile(scratch.file(name), 7);
  }
  test::setModified(scratch.file("bin/PLAN.dwg"), 1999, 3, 4, 5, 6);
  scratch.enter();
  std::filesystem::current_path("work");
  // The empty entry is the current directory, already searched.
  const std::string path = scratch.file("bin") + ":" + scratch.file("nosuch") + "::" + scratch.file("bin/");

  struct Case {
    const char* name;
    std::vector<std::string> hits;
  };
  const Case cases[] = {
      {"plan.dwg", {scratch.file("work/sub/deeper/Plan.DWG"), scratch.file("bin/PLAN.dwg")}},
      {"*.dwg", {scratch.file("work/top.dwg"), scratch.file("work/sub/deeper/Plan.DWG"), scratch.file("bin/PLAN.dwg")}},
      {"t?p.*", {scratch.file("work/top.dwg")}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> hits;
    for (const DirectoryEntry& entry : findFiles(c.name, path)) hits.push_back(entry.name);
    EXPECT_EQ(hits, c.hits);
  }

  ScreenConsole console({"key"});
  findFile(console, "plan.dwg", path);
  const ScreenModel& screen = console.screen();
  EXPECT_EQ(screen.rowText(6), "Search for plan.dwg");
  EXPECT_EQ(screen.rowText(8), kHeads);
  const std::string area = entryArea(screen);
  // The paths, longer than the 19 columns of a row's name, keep their ends.
  const std::string hit = "..." + scratch.file("bin/PLAN.dwg").substr(scratch.file("bin/PLAN.dwg").size() - 16) +
                          " "
                          "         7"
                          "          "
                          "   03-04-1999"
                          "    05:06";
  EXPECT_NE(area.find(".../deeper/Plan.DWG "), std::string::npos) << area;
  EXPECT_NE(area.find(hit), std::string::npos) << area;
  EXPECT_EQ(screen.rowText(24), "2 File(s) found : Press any key to continue");
  EXPECT_EQ(console.keysWaited(), 1);
}

// A name longer than its 13 columns shows as a short name in the DOS manner, unique in its
// folder and numbered in listing order (a whole name of the folder takes its number); Find file
// shows paths.
TEST(ListFiles, LongNamesShowAsUniqueShortNames) {
  ScratchDirectory scratch;
  struct Case {
    const char* name;  // in listing order
    const char* shown;
  };
  const Case cases[] = {
      {"DRAWIN~1.DWG", "DRAWIN~1.DWG"},
      {"archive.tar.gz", "ARCHIV~1.GZ"},
      {"drawing-of-the-hall.dwg", "DRAWIN~2.DWG"},
      {"drawing-of-the-roof.DWG", "DRAWIN~3.DWG"},
      {"fourteen-chars", "FOURTE~1"},
      {"no extension at all.backup", "NOEXTE~1.BAC"},
      {"thirteen-char", "thirteen-char"},
  };
  for (const Case& c : cases) makeFile(scratch.file(c.name));
  ScreenConsole console({"key"});
  listFiles(console, scratch.path() + "/*", ListingKind::userFiles);
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(console.screen().textAt(10 + static_cast<int>(i), 0, 20), formatText("%13s       ", cases[i].shown))
        << cases[i].name;
  // A listing of a narrower pattern shows each file by the same short name.
  ScreenConsole drawings({"key"});
  listFiles(drawings, scratch.path() + "/", ListingKind::drawingFiles);
  EXPECT_EQ(drawings.screen().textAt(10, 0, 20), formatText("%13s       ", "DRAWIN~1.DWG"));
  EXPECT_EQ(drawings.screen().textAt(11, 0, 20), formatText("%13s       ", "DRAWIN~2.DWG"));
  EXPECT_EQ(drawings.screen().textAt(12, 0, 20), formatText("%13s       ", "DRAWIN~3.DWG"));
  scratch.enter();
  ScreenConsole found({"key"});
  findFile(found, "drawing-of-the-hall.dwg", "");
  EXPECT_NE(entryArea(found.screen()).find("...-of-the-hall.dwg "), std::string::npos) << entryArea(found.screen());
}

// Copy file takes a short name of a listing for the file it stands for, and copies it under its own
// name into a folder.
TEST(CopyFile, TakesAShortNameOfAListing) {
  ScratchDirectory scratch;
  scratch.enter();
  test::writeFile("drawing-of-the-hall.dwg", "hall");
  test::writeFile("drawing-of-the-roof.dwg", "roof");
  std::filesystem::create_directory("out");
  ScreenConsole console({"drawin~2.dwg", "out", "key"});
  copyFile(console);
  EXPECT_EQ(console.screen().rowText(12), "4 bytes copied to out/drawing-of-the-roof.dwg");
  EXPECT_EQ(test::readFile("out/drawing-of-the-roof.dwg"), "roof");
}

// Find file counts the folders on row 24 while it searches, and Esc stops it there.
TEST(FindFile, EscStopsTheSearch) {
  ScratchDirectory scratch;
  for (const char* folder : {"a", "b", "c"}) {
    std::filesystem::create_directory(scratch.file(folder));
    makeFile(scratch.file(std::string(folder) + "/x.dwg"));
  }
  scratch.enter();
  ScreenConsole console({"key"});
  console.typedWhileWorking = {Console::kNoKey, 'x', Console::kEscape};
  findFile(console, "x.dwg", "");
  const ScreenModel& screen = console.screen();
  EXPECT_EQ(screen.rowText(24), "2 File(s) found, search stopped : Press any key to continue");
}

// The names in `directory`, hidden ones included: no temporary file may stay behind.
std::vector<std::string> namesIn(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& item : std::filesystem::directory_iterator(directory)) names.push_back(item.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(CopyFile, CopiesAsksAndReports) {
  struct Case {
    const char* label;
    std::vector<std::string> input;  // source, destination, the answer if asked, the key
    const char* existing;            // content of b.txt before the copy, or null
    std::vector<std::string> rows;   // rows 12 to 14
    const char* target;              // the file then expected to hold the source's bytes, or null
    std::vector<std::string> work;   // the names in the folder afterwards
  };
  const Case cases[] = {
      {"new name",
       {"a.txt", "b.txt", "key"},
       nullptr,
       {"5 bytes copied to b.txt", "Press any key to continue"},
       "b.txt",
       {"a.txt", "b.txt", "out"}},
      {"into a directory",
       {"a.txt", "out", "key"},
       nullptr,
       {"5 bytes copied to out/a.txt", "Press any key to continue"},
       "out/a.txt",
       {"a.txt", "out"}},
      {"existing, no",
       {"a.txt", "b.txt", "n", "key"},
       "old",
       {"b.txt exists. Replace it (Y/N)? n", "", "Not copied: b.txt is kept"},
       nullptr,
       {"a.txt", "b.txt", "out"}},
      {"existing, yes",
       {"a.txt", "b.txt", "y", "key"},
       "old",
       {"b.txt exists. Replace it (Y/N)? y", "", "5 bytes copied to b.txt"},
       "b.txt",
       {"a.txt", "b.txt", "out"}},
      {"missing source",
       {"none.txt", "b.txt", "key"},
       nullptr,
       {"Copy failed: cannot open none.txt", "Press any key to continue"},
       nullptr,
       {"a.txt", "out"}},
      {"missing folder",
       {"a.txt", "nosuch/b.txt", "key"},
       nullptr,
       {"Copy failed: cannot write in nosuch/", "Press any key to continue"},
       nullptr,
       {"a.txt", "out"}},
      {"the same file, said before any question",
       {"a.txt", ".", "key"},
       nullptr,
       {"Copy failed: a.txt and ./a.txt are the same file", "Press any key to continue"},
       nullptr,
       {"a.txt", "out"}},
      {"a name holding a NUL byte",
       {std::string("a.txt\0x", 7), "b.txt", "key"},
       nullptr,
       {"Copy failed: a name cannot hold a NUL byte", "Press any key to continue"},
       nullptr,
       {"a.txt", "out"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ScratchDirectory scratch;
    scratch.enter();
    test::writeFile("a.txt", "hello");
    std::filesystem::create_directory("out");
    if (c.existing) test::writeFile("b.txt", c.existing);

    ScreenConsole console(c.input);
    copyFile(console);
    const ScreenModel& screen = console.screen();
    EXPECT_EQ(screen.rowText(6), "Copy file");
    EXPECT_EQ(screen.rowText(8), "Enter file to copy: " + c.input[0]);
    EXPECT_EQ(screen.rowText(10), "Copy to (file or directory): " + c.input[1]);
    for (int row = 12; row < 12 + static_cast<int>(c.rows.size()); ++row) {
      EXPECT_EQ(screen.rowText(row), c.rows[static_cast<std::size_t>(row - 12)]);
    }
    EXPECT_EQ(console.keysWaited(), 1);
    EXPECT_EQ(test::readFile("a.txt"), "hello");
    if (c.target) {
      EXPECT_EQ(test::readFile(c.target), "hello");
    } else if (c.existing) {
      EXPECT_EQ(test::readFile("b.txt"), c.existing);
    }
    EXPECT_EQ(namesIn("."), c.work);
  }
}

// A copy onto a symbolic link writes through it, as cp does; a file that nobody may write is
// kept, for every user.
TEST(CopyFile, ThroughALinkAndOntoAReadOnlyFile) {
  ScratchDirectory scratch;
  scratch.enter();
  test::writeFile("a.txt", "hello");
  std::filesystem::create_directory("out");
  test::writeFile("out/real.txt", "old");
  std::filesystem::create_symlink("out/real.txt", "link.txt");
  ScreenConsole linked({"a.txt", "link.txt", "y", "key"});
  copyFile(linked);
  EXPECT_EQ(linked.screen().rowText(12), "link.txt exists. Replace it (Y/N)? y");
  EXPECT_EQ(linked.screen().rowText(14), "5 bytes copied to link.txt");
  EXPECT_TRUE(std::filesystem::is_symlink("link.txt"));
  EXPECT_EQ(test::readFile("out/real.txt"), "hello");

  test::writeFile("kept.txt", "old");
  chmod("kept.txt", 0444);
  ScreenConsole readOnly({"a.txt", "kept.txt", "key"});
  copyFile(readOnly);
  EXPECT_EQ(readOnly.screen().rowText(12), "Copy failed: cannot write kept.txt: it is read-only");
  EXPECT_EQ(test::readFile("kept.txt"), "old");
}

// A destination that is no regular file is never replaced by one: a character device (through
// a link, as a name typed for /dev/null) and a FIFO that a program reads are written into, as cp
// writes into them; a FIFO that nothing reads is refused with the reason, without waiting.
TEST(CopyFile, IntoADeviceOrAFifo) {
  ScratchDirectory scratch;
  scratch.enter();
  test::writeFile("a.txt", "hello");
  std::filesystem::create_symlink("/dev/null", "null");
  ScreenConsole device({"a.txt", "null", "y", "key"});
  copyFile(device);
  EXPECT_EQ(device.screen().rowText(14), "5 bytes copied to null");
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));

  ASSERT_EQ(mkfifo("fifo", 0600), 0);
  ScreenConsole unread({"a.txt", "fifo", "y", "key"});
  copyFile(unread);
  EXPECT_EQ(unread.screen().rowText(14), "Copy failed: fifo is a FIFO that no program reads");
  const int reader = open("fifo", O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ScreenConsole read({"a.txt", "fifo", "y", "key"});
  copyFile(read);
  EXPECT_EQ(read.screen().rowText(14), "5 bytes copied to fifo");
  char received[16] = {};
  EXPECT_EQ(::read(reader, received, sizeof received), 5);
  close(reader);
  EXPECT_EQ(std::string(received), "hello");
  EXPECT_TRUE(std::filesystem::is_fifo("fifo"));
}

TEST(CopyFile, FolderThatCannotBeWritten) {
  if (geteuid() == 0) GTEST_SKIP() << "running as root: every folder can be written";
  ScratchDirectory scratch;
  scratch.enter();
  test::writeFile("a.txt", "hello");
  std::filesystem::create_directory("locked");
  chmod("locked", 0555);
  ScreenConsole console({"a.txt", "locked/", "key"});
  copyFile(console);
  chmod("locked", 0755);
  EXPECT_EQ(console.screen().rowText(12), "Copy failed: cannot write in locked/");
  EXPECT_TRUE(namesIn("locked").empty());
}

}  // namespace
}  // namespace morvane
