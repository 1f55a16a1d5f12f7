// An unnamed temporary file for tests of the writers that take a FILE*, and what it holds.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace morvane::test {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// A new temporary file, removed when closed; throws std::runtime_error when none can be had.
File scratchFile();
// Everything the file holds; the file stays positioned at its end, for what is written next.
std::string fileText(std::FILE* file);

}  // namespace morvane::test
