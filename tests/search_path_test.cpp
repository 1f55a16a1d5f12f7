#include "platform/search_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/scratch_directory.h"

namespace morvane {
namespace {

using test::makeFile;

// A current directory with a subfolder and two PATH directories.
class SearchPath : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch.enter();
    for (const char* dir : {"sub", "p1", "p2"}) std::filesystem::create_directory(scratch.file(dir));
    path = scratch.file("p1") + ":" + scratch.file("p2");
  }
  std::optional<std::string> found(const std::string& relative) { return scratch.file(relative); }

  test::ScratchDirectory scratch;
  std::string path;
};

TEST_F(SearchPath, OwnPlaceComesFirst) {
  for (const char* file : {"a.dwg", "p1/a.dwg", "p2/a.dwg", "sub/b.dwg", "p2/b.dwg"}) makeFile(scratch.file(file));
  EXPECT_EQ(searchPath("a.dwg", path), found("a.dwg"));
  EXPECT_EQ(searchPath("sub/b.dwg", path), found("sub/b.dwg"));
  EXPECT_EQ(searchPath(scratch.file("sub/b.dwg"), path), found("sub/b.dwg"));
  EXPECT_EQ(searchPath("./sub/../a.dwg", path), found("a.dwg"));
}

TEST_F(SearchPath, PathDirectoriesInOrderWithTheFileNamePart) {
  for (const char* file : {"p1/c.dwg", "p2/c.dwg", "p2/d.dwg"}) makeFile(scratch.file(file));
  EXPECT_EQ(searchPath("c.dwg", path), found("p1/c.dwg"));
  EXPECT_EQ(searchPath("d.dwg", path), found("p2/d.dwg"));
  EXPECT_EQ(searchPath("sub/d.dwg", path), found("p2/d.dwg"));
  EXPECT_EQ(searchPath("nowhere/c.dwg", path), found("p1/c.dwg"));
  EXPECT_EQ(searchPath("c.dwg", scratch.file("p2") + ":" + scratch.file("p1")), found("p2/c.dwg"));
  EXPECT_EQ(searchPath("e.dwg", path), std::nullopt);
}

TEST_F(SearchPath, OnlyOrdinaryFilesAreHits) {
  std::filesystem::create_directory(scratch.file("f.dwg"));
  makeFile(scratch.file("p2/f.dwg"));
  EXPECT_EQ(searchPath("f.dwg", path), found("p2/f.dwg"));
}

TEST_F(SearchPath, WildcardsAndNamesWithoutAFileNamePartFindNothing) {
  for (const char* file : {"ab.dwg", "a?.dwg", "*.dwg", ".dwg", "sub/.dwg", "p1/.dwg", "p1/ab.dwg"})
    makeFile(scratch.file(file));
  for (const char* name : {"*.dwg", "a?.dwg", "?b.dwg", "sub/*.dwg", ".dwg", "sub/.dwg", "sub/", ""})
    EXPECT_EQ(searchPath(name, path), std::nullopt) << name;
}

// "Enter NAME of drawing" takes a short name that a listing shows, in either case, in the
// drawing's own folder and along PATH.
TEST_F(SearchPath, ShortNameOfAListingFindsItsFile) {
  makeFile(scratch.file("header__polyline_width__PW2.DWG"));
  makeFile(scratch.file("header__table_block_items__BLOCK2.DWG"));
  makeFile(scratch.file("p2/a-drawing-of-the-hall.dwg"));
  EXPECT_EQ(searchPath("HEADER~1.DWG", path), found("header__polyline_width__PW2.DWG"));
  EXPECT_EQ(searchPath("header~2.dwg", path), found("header__table_block_items__BLOCK2.DWG"));
  EXPECT_EQ(searchPath("A-DRAW~1.DWG", path), found("p2/a-drawing-of-the-hall.dwg"));
  EXPECT_EQ(searchPath("HEADER~3.DWG", path), std::nullopt);
}

TEST_F(SearchPath, NameNotFoundAsTypedIsMatchedIgnoringCase) {
  for (const char* file :
       {"ARC1.DWG", "sub/Arc2.Dwg", "p2/ARC3.DWG", "p1/arc4.dwg", "p1/ARC4.DWG", "Arc5.dwg", "ARC5.DWG"})
    makeFile(scratch.file(file));
  EXPECT_EQ(searchPath("arc1.dwg", path), found("ARC1.DWG"));
  EXPECT_EQ(searchPath("sub/ARC2.dwg", path), found("sub/Arc2.Dwg"));
  EXPECT_EQ(searchPath("arc3.dwg", path), found("p2/ARC3.DWG"));
  EXPECT_EQ(searchPath("arc4.dwg", path), found("p1/arc4.dwg"));  // as typed wins
  EXPECT_EQ(searchPath("ARC4.DWG", path), found("p1/ARC4.DWG"));
  EXPECT_EQ(searchPath("arc5.dwg", path), found("ARC5.DWG"));  // the first in name order
}

TEST_F(SearchPath, EmptyPathSearchesOnlyTheOwnPlace) {
  makeFile(scratch.file("g.dwg"));
  EXPECT_EQ(searchPath("g.dwg", ""), found("g.dwg"));
  EXPECT_EQ(searchPath("sub/g.dwg", ""), std::nullopt);
}

TEST_F(SearchPath, ProcessPathIsSearched) {
  makeFile(scratch.file("p2/h.dwg"));
  const char* saved = std::getenv("PATH");
  const std::string previous = saved ? saved : "";
  setenv("PATH", path.c_str(), 1);
  const auto hit = searchPath("h.dwg");
  setenv("PATH", previous.c_str(), 1);
  EXPECT_EQ(hit, found("p2/h.dwg"));
}

}  // namespace
}  // namespace morvane
