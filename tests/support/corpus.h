// The real drawings beside the checkout (../shared/corpus), and the rule for the tests that need
// them or a tool of the machine: where it is missing, such a test fails under CI (the variable
// CI set) and skips elsewhere, saying what is missing and where it was looked for.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace morvane::test {

// The corpus folder `sub` ("ac1003", "reference"; "" for the corpus itself).
std::filesystem::path corpusFolder(std::string_view sub = "");
// The folder `sub` ("ac1006", "reference") of the drawings of the other releases beside the
// corpus (../shared/releases).
std::filesystem::path releasesFolder(std::string_view sub);
// "" when `folder` is a directory, else a sentence saying that it is absent.
std::string folderMissing(const std::filesystem::path& folder);
// Whether the tests run under CI, where nothing that they need may be missing.
bool underCi();
// The drawings (".dwg" in any case) in `folder` and its subfolders, in path order.
std::vector<std::filesystem::path> drawingsBelow(const std::filesystem::path& folder);

}  // namespace morvane::test

// Ends the test when `missing` (a text saying what is missing, or "") is not empty: a failure
// under CI, a skip elsewhere.
#define MORVANE_REQUIRE(missing)                                                                        \
  if (const std::string morvaneMissing = (missing); !morvaneMissing.empty()) {                          \
    if (::morvane::test::underCi()) FAIL() << morvaneMissing << " (CI is set: nothing may be missing)"; \
    GTEST_SKIP() << morvaneMissing;                                                                     \
  }
