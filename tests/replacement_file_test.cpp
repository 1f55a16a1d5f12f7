// A replacement file takes its target's name only once it is complete, in one step: whatever
// stood under the name before, a reader of the name sees the old file or the whole new one,
// and no temporary file is left beside it.
#include "platform/replacement_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "support/drawing_builder.h"
#include "support/scratch_directory.h"

namespace morvane {
namespace {

// Writes `bytes` under `target` through a replacement file; whether it was completed.
bool replace(const std::string& target, const std::string& bytes) {
  ReplacementFile file(target, ReplacementFile::Durability::renamed);
  if (!file.create()) return false;
  std::fputs(bytes.c_str(), file.file());
  return file.complete();
}

std::set<std::string> namesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

TEST(ReplacementFile, TakesTheNameOfWhateverFileStoodThere) {
  struct Case {
    const char* before;
    void (*make)(const test::ScratchDirectory&);
    std::set<std::string> names;
  };
  const Case cases[] = {
      {"nothing", [](const test::ScratchDirectory&) {}, {"A.dxf"}},
      {"a file", [](const test::ScratchDirectory& s) { test::writeFile(s.file("A.dxf"), "old"); }, {"A.dxf"}},
      {"a file of two names",
       [](const test::ScratchDirectory& s) {
         test::writeFile(s.file("A.dxf"), "old");
         std::filesystem::create_hard_link(s.file("A.dxf"), s.file("OTHER.dxf"));
       },
       {"A.dxf", "OTHER.dxf"}},
      {"a symbolic link",
       [](const test::ScratchDirectory& s) {
         test::writeFile(s.file("OTHER.dxf"), "old");
         std::filesystem::create_symlink("OTHER.dxf", s.file("A.dxf"));
       },
       {"A.dxf", "OTHER.dxf"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    test::ScratchDirectory scratch;
    c.make(scratch);
    ASSERT_TRUE(replace(scratch.file("A.dxf"), "new"));
    EXPECT_FALSE(std::filesystem::is_symlink(scratch.file("A.dxf")));
    EXPECT_EQ(test::readFile(scratch.file("A.dxf")), "new");
    EXPECT_EQ(namesIn(scratch.path()), c.names) << "no temporary file is left";
    if (c.names.count("OTHER.dxf")) {
      EXPECT_EQ(test::readFile(scratch.file("OTHER.dxf")), "old");
    }
  }
}

TEST(ReplacementFile, ADirectoryOfTheNameStaysAndTheReplacementFails) {
  test::ScratchDirectory scratch;
  std::filesystem::create_directory(scratch.file("A.dxf"));
  test::writeFile(scratch.file("A.dxf/INSIDE"), "kept");
  EXPECT_FALSE(replace(scratch.file("A.dxf"), "new"));
  EXPECT_EQ(test::readFile(scratch.file("A.dxf/INSIDE")), "kept");
  EXPECT_EQ(namesIn(scratch.path()), std::set<std::string>{"A.dxf"});
}

TEST(ReplacementFile, WithoutReplacingAFileThatTookTheNameStaysAndTheNewOneWaits) {
  test::ScratchDirectory scratch;
  ReplacementFile file(scratch.file("A.dxf"), ReplacementFile::Durability::renamed);
  ASSERT_TRUE(file.create());
  std::fputs("new", file.file());
  test::writeFile(scratch.file("A.dxf"), "came meanwhile");
  errno = 0;
  EXPECT_FALSE(file.complete(/*mayReplace=*/false));
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(test::readFile(scratch.file("A.dxf")), "came meanwhile");
  ASSERT_TRUE(file.complete(/*mayReplace=*/true));
  EXPECT_EQ(test::readFile(scratch.file("A.dxf")), "new");
  EXPECT_EQ(namesIn(scratch.path()), std::set<std::string>{"A.dxf"});

  ReplacementFile second(scratch.file("B.dxf"), ReplacementFile::Durability::renamed);
  ASSERT_TRUE(second.create());
  std::fputs("second", second.file());
  ASSERT_TRUE(second.complete(/*mayReplace=*/false));
  EXPECT_EQ(test::readFile(scratch.file("B.dxf")), "second");
  EXPECT_EQ(namesIn(scratch.path()), (std::set<std::string>{"A.dxf", "B.dxf"}));
}

// Room taken for more than is written is given back: the file holds its bytes and no more, on
// the disk too.
TEST(ReplacementFile, RoomReservedAndNotWrittenIsGivenBack) {
  test::ScratchDirectory scratch;
  ReplacementFile file(scratch.file("A.dxf"), ReplacementFile::Durability::renamed);
  ASSERT_TRUE(file.create());
  file.reserve(std::int64_t{64} << 20);
  std::fputs("  0\r\nEOF\r\n", file.file());
  ASSERT_TRUE(file.complete());
  EXPECT_EQ(test::readFile(scratch.file("A.dxf")), "  0\r\nEOF\r\n");
  struct stat status {};
  ASSERT_EQ(::stat(scratch.file("A.dxf").c_str(), &status), 0);
  EXPECT_LT(status.st_blocks * 512, std::int64_t{1} << 20) << "the reserved room stays taken";
}

TEST(ReplacementFile, AReaderSeesTheOldFileOrTheWholeNewOne) {
  test::ScratchDirectory scratch;
  const std::string target = scratch.file("A.dxf");
  // Larger than a stream's buffer, so that each file is written in many parts.
  const std::string first(300000, 'a');
  const std::string second(200000, 'b');
  test::writeFile(target, first);
  std::atomic<bool> done{false};
  int reads = 0;
  int wrong = 0;
  std::thread reader([&] {
    while (!done) {
      const std::string seen = test::readFile(target);
      ++reads;
      if (seen != first && seen != second) ++wrong;
    }
  });
  for (int i = 0; i < 200; ++i) ASSERT_TRUE(replace(target, i % 2 == 0 ? second : first));
  done = true;
  reader.join();
  EXPECT_GT(reads, 0);
  EXPECT_EQ(wrong, 0) << "reads that found no file, a part of one, or a mixture";
}

}  // namespace
}  // namespace morvane
