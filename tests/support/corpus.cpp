#include "support/corpus.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace morvane::test {

namespace fs = std::filesystem;

fs::path corpusFolder(std::string_view sub) { return fs::path(MORVANE_CORPUS) / sub; }

fs::path releasesFolder(std::string_view sub) { return fs::path(MORVANE_CORPUS).parent_path() / "releases" / sub; }

std::string folderMissing(const fs::path& folder) {
  if (fs::is_directory(folder)) return "";
  return "the real drawings folder " + fs::absolute(folder).lexically_normal().string() + " is absent";
}

bool underCi() {
  const char* ci = std::getenv("CI");
  return ci && *ci;
}

std::vector<fs::path> drawingsBelow(const fs::path& folder) {
  std::vector<fs::path> drawings;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    std::string extension = entry.path().extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (entry.is_regular_file() && extension == ".dwg") drawings.push_back(entry.path());
  }
  std::sort(drawings.begin(), drawings.end());
  return drawings;
}

}  // namespace morvane::test
