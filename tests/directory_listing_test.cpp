#include "platform/directory_listing.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/scratch_directory.h"

namespace morvane {
namespace {

using test::makeFile;
using test::ScratchDirectory;

TEST(DirectoryListing, WildcardsAndLettersOfEitherCase) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"*.dwg", "ARC1.DWG", true},
      {"*.dwg", "arc1.dwgx", false},
      {"*.DWG", "plan.dwg", true},
      {"a?c.*", "ABC.txt", true},
      {"a?c", "ac", false},
      {"dwg*.dwg", "DWGPLAN.DWG", true},
      {"dwg*.dwg", "plan.dwg", false},
      {"*a*b", "xaab", true},
      {"*.*", "noext", false},
      {"x*", "x", true},
      {"*", "anything", true},
      {"", "", false},
      {"", "x", false},
      {"ab", "abc", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(matchesPattern(c.pattern, c.name), c.matches) << c.pattern << " / " << c.name;
  }
}

TEST(DirectoryListing, OrdinaryVisibleFilesSortedByName) {
  ScratchDirectory scratch;
  for (const char* name : {"b.dwg", "A.DWG", ".hidden.dwg", "c.txt"}) makeFile(scratch.file(name));
  std::filesystem::create_directory(scratch.file("dir.dwg"));
  std::filesystem::create_symlink(scratch.file("b.dwg"), scratch.file("link.dwg"));

  std::vector<std::string> names;
  for (const DirectoryEntry& entry : listDirectory(scratch.path() + "/*.dwg")) names.push_back(entry.name);
  EXPECT_EQ(names, (std::vector<std::string>{"A.DWG", "b.dwg", "link.dwg"}));
  EXPECT_TRUE(listDirectory(scratch.path() + "/nosuch/*").empty());
  EXPECT_TRUE(listDirectory(scratch.path() + "/").empty());
}

TEST(DirectoryListing, SizeBeyond32BitsAndLocalModificationTime) {
  ScratchDirectory scratch;
  makeFile(scratch.file("BIG.DWG"), 5'000'000'123ULL);
  test::setModified(scratch.file("BIG.DWG"), 2051, 2, 28, 23, 59);

  const std::vector<DirectoryEntry> entries = matchingFiles(scratch.path(), "big.dwg");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].size, 5'000'000'123ULL);
  EXPECT_EQ(entries[0].year, 2051);
  EXPECT_EQ(entries[0].month, 2);
  EXPECT_EQ(entries[0].day, 28);
  EXPECT_EQ(entries[0].hour, 23);
  EXPECT_EQ(entries[0].minute, 59);
}

TEST(DirectoryListing, SubdirectoriesWithoutHiddenOnesOrLinks) {
  ScratchDirectory scratch;
  for (const char* name : {"b", "a", ".git"}) std::filesystem::create_directory(scratch.file(name));
  std::filesystem::create_directory_symlink(scratch.file("a"), scratch.file("c"));
  makeFile(scratch.file("file"));
  EXPECT_EQ(subdirectories(scratch.path()), (std::vector<std::string>{scratch.file("a"), scratch.file("b")}));
}

TEST(DirectoryListing, FreeSpaceOfThePatternsFileSystem) {
  ScratchDirectory scratch;
  EXPECT_GT(freeSpace(scratch.path() + "/*.dwg"), 0u);
  EXPECT_GT(freeSpace("*.dwg"), 0u);
  EXPECT_EQ(freeSpace(scratch.path() + "/nosuch/*.dwg"), 0u);
}

}  // namespace
}  // namespace morvane
