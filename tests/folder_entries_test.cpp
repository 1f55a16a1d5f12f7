#include "platform/folder_entries.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/scratch_directory.h"

namespace morvane {
namespace {

using test::makeFile;

struct FindCase {
  const char* name;
  std::optional<std::string> found;  // the entry found, relative to the folder
};

TEST(FolderEntries, FindsTheNameAsTypedElseTheFirstInNameOrderOfAnyCase) {
  test::ScratchDirectory scratch;
  // A hidden name is an entry like any other.
  for (const char* file : {"txt.shx", "TXT.SHX", "Es.shx", "ES.SHX", "es.SHX", "ROMANS.SHX", ".gothic.shx"})
    makeFile(scratch.file(file));
  std::filesystem::create_directory(scratch.file("simplex.shx"));
  makeFile(scratch.file("SIMPLEX.SHX"));
  const FolderEntries entries(scratch.path());
  const std::vector<FindCase> cases = {
      {"txt.shx", "txt.shx"},        {"TXT.SHX", "TXT.SHX"},       {"Txt.Shx", "TXT.SHX"},
      {"es.shx", "ES.SHX"},          {"romans.shx", "ROMANS.SHX"}, {"simplex.shx", "SIMPLEX.SHX"},
      {"monotxt.shx", std::nullopt}, {"txt", std::nullopt},        {".GOTHIC.SHX", ".gothic.shx"},
  };
  for (const FindCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(entries.find(c.name), c.found ? std::optional(scratch.file(*c.found)) : std::nullopt);
  }
  EXPECT_EQ(FolderEntries(scratch.file("none")).find("txt.shx"), std::nullopt);
}

TEST(FolderListings, ListsAFolderOnceForAllItsLookUps) {
  test::ScratchDirectory scratch;
  makeFile(scratch.file("TXT.SHX"));
  FolderListings listings;
  EXPECT_EQ(listings.find(scratch.path(), "txt.shx"), scratch.file("TXT.SHX"));
  // A file that comes after the folder's listing is not in it; another batch's listings see it.
  makeFile(scratch.file("ES.SHX"));
  EXPECT_EQ(listings.find(scratch.path(), "es.shx"), std::nullopt);
  EXPECT_EQ(FolderListings().find(scratch.path(), "es.shx"), scratch.file("ES.SHX"));
}

TEST(FolderListings, ThreadsShareTheListings) {
  test::ScratchDirectory scratch;
  for (int i = 0; i < 8; ++i) {
    std::filesystem::create_directory(scratch.file(std::to_string(i)));
    makeFile(scratch.file(std::to_string(i) + "/FONT.SHX"));
  }
  FolderListings listings;
  std::vector<std::optional<std::string>> found(64);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < found.size(); ++t)
    threads.emplace_back([&, t] { found[t] = listings.find(scratch.file(std::to_string(t % 8)), "font.shx"); });
  for (std::thread& thread : threads) thread.join();
  for (std::size_t t = 0; t < found.size(); ++t)
    EXPECT_EQ(found[t], scratch.file(std::to_string(t % 8) + "/FONT.SHX")) << t;
}

}  // namespace
}  // namespace morvane
