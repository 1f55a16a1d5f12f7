// The lists of --files-from (newline and NUL separated) and the shards of --shard K/N.
#include "convert/input_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>

#include "convert/convert_options.h"
#include "support/drawing_builder.h"
#include "support/scratch_directory.h"

namespace morvane {
namespace {

using Names = std::vector<std::string>;

// The names of `list` (a file's bytes) after `given`, as NameList gives them two at a time;
// read twice, the second time after rewind(), which must give the same.
Names namesOf(const std::string& list, char separator, const Names& given = {}, Shard shard = {}) {
  test::ScratchDirectory scratch;
  test::writeFile(scratch.file("list"), list);
  NameList names(given, scratch.file("list"), separator, shard);
  Names read[2];
  for (Names& names2 : read) {
    for (Names window; names.next(2, window);) {
      EXPECT_LE(window.size(), 2u);
      names2.insert(names2.end(), window.begin(), window.end());
    }
    names.rewind();
  }
  EXPECT_EQ(read[0], read[1]) << "read again from the start";
  return read[0];
}

TEST(InputList, NamesAsTheListHoldsThem) {
  struct Case {
    std::string list;
    char separator;
    Names names;
  };
  for (const Case& c : {
           Case{"a.dwg\nb.dwg\n", '\n', {"a.dwg", "b.dwg"}},
           Case{"  pump house.DWG \n\n\nlast", '\n', {"  pump house.DWG ", "last"}},
           // A list of DOS or Windows: the CR before the line's end is no part of the name.
           Case{"a.dwg\r\nb.dwg\r\n\r\nlast\r", '\n', {"a.dwg", "b.dwg", "last"}},
           Case{"in\rside.dwg\n", '\n', {"in\rside.dwg"}},
           Case{std::string("a.dwg\r\0", 7), '\0', {"a.dwg\r"}},
           Case{std::string("line\none.dwg\0two.dwg\0\0", 22), '\0', {"line\none.dwg", "two.dwg"}},
           Case{"", '\n', {}},
           Case{"\n\n", '\n', {}},
       }) {
    EXPECT_EQ(namesOf(c.list, c.separator), c.names) << c.list;
  }
  // A list longer than one read of its bytes, after the names of the command line.
  std::string list;
  Names expected = {"given.dwg"};
  for (int i = 0; i < 20000; ++i) {
    list += "folder/drawing " + std::to_string(i) + ".dwg\n";
    expected.push_back("folder/drawing " + std::to_string(i) + ".dwg");
  }
  EXPECT_EQ(namesOf(list, '\n', {"given.dwg"}), expected);
}

// With a shard, the names of the command line and of the list are parted together as if sorted:
// the i-th of the sorted names belongs to part i mod N + 1; each part gives its names in their order.
TEST(InputList, AShardOfAListTakesItsPartOfTheSortedNames) {
  const std::string list = "d.dwg\r\nb.dwg\na.dwg\n\ne.dwg\n";
  EXPECT_EQ(namesOf(list, '\n', {"c.dwg"}, Shard{1, 2}), (Names{"c.dwg", "a.dwg", "e.dwg"}));
  EXPECT_EQ(namesOf(list, '\n', {"c.dwg"}, Shard{2, 2}), (Names{"d.dwg", "b.dwg"}));
  EXPECT_EQ(namesOf(list, '\n', {"c.dwg"}, Shard{3, 3}), (Names{"c.dwg"}));
}

TEST(InputList, SaysWhyAListCannotBeRead) {
  test::ScratchDirectory scratch;
  for (const std::string& path : {scratch.file("none"), scratch.path()}) {
    try {
      NameList names({}, path, '\n', Shard{});
      Names window;
      names.next(10, window);
      ADD_FAILURE() << "read " << path;
    } catch (const UsageError& error) {
      const std::string why = path == scratch.path() ? "Is a directory" : "No such file or directory";
      EXPECT_EQ(error.what(), "cannot read the list of drawings " + path + ": " + why);
    }
  }
}

TEST(Shard, ParsesKOfNAndRefusesAnythingElse) {
  EXPECT_EQ(parseShard("1/1"), (Shard{1, 1}));
  EXPECT_EQ(parseShard("3/4"), (Shard{3, 4}));
  EXPECT_EQ(parseShard("12/100"), (Shard{12, 100}));
  // Zero, K above N, signs, blanks, missing or extra parts, and a number too large for 64 bits.
  for (const char* text : {"0/4", "5/4", "1/0", "-1/4", "+1/4", "1/4/2", "1", "/4", "1/", " 1/4", "1/4 ", "a/b",
                           "99999999999999999999999/1"}) {
    try {
      parseShard(text);
      ADD_FAILURE() << "parsed " << text;
    } catch (const UsageError& error) {
      // The std::string makes this compare the characters and not two pointers.
      EXPECT_EQ(error.what(), std::string("--shard takes K/N, the K-th of N parts, with 1 <= K <= N: ") + text);
    }
  }
}

TEST(Shard, ThePartsTakeEveryDrawingOnceWhateverTheOrderGiven) {
  // Positions 0 to 3 hold c, a, b, d: sorted, a b c d go to parts 1 2 1 2.
  EXPECT_EQ(shardPositions({"c", "a", "b", "d"}, {1, 2}), (std::vector<std::size_t>{0, 1}));
  // Positions come back in increasing order, not in the order of the sorted names: part 1 above
  // takes a at 1 and c at 0, yet gives 0, 1.
  EXPECT_EQ(shardPositions({"c", "a", "b", "d"}, {2, 2}), (std::vector<std::size_t>{2, 3}));

  Names paths;
  // 23 divides evenly by none of 2 to 6, so those shards cannot all be equal in size; four parts
  // take 6, 6, 6 and 5.
  for (int i = 0; i < 23; ++i) paths.push_back("dir" + std::to_string(i % 3) + "/D" + std::to_string(i) + ".DWG");
  Names shuffled = paths;
  // The fixed seed gives the same shuffle on each run with the same library.
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
  for (std::size_t parts = 1; parts <= 6; ++parts) {
    // A multiset, so that a path taken by two parts shows up twice and fails the comparison with
    // the full list.
    std::multiset<std::string> all;
    std::size_t fewest = paths.size(), most = 0;
    for (std::size_t part = 1; part <= parts; ++part) {
      const std::vector<std::size_t> taken = shardPositions(paths, {part, parts});
      EXPECT_TRUE(std::is_sorted(taken.begin(), taken.end()));
      std::set<std::string> names, namesShuffled;
      for (const std::size_t position : taken) names.insert(paths[position]);
      // These positions index the shuffled list, so the names are compared and not the positions.
      for (const std::size_t position : shardPositions(shuffled, {part, parts}))
        namesShuffled.insert(shuffled[position]);
      EXPECT_EQ(names, namesShuffled) << part << "/" << parts;
      all.insert(names.begin(), names.end());
      fewest = std::min(fewest, taken.size());
      most = std::max(most, taken.size());
    }
    EXPECT_EQ(all, std::multiset<std::string>(paths.begin(), paths.end())) << parts << " parts";
    EXPECT_LE(most - fewest, 1u) << parts << " parts";
  }
}

}  // namespace
}  // namespace morvane
