#include "shell/find_file.h"

#include <filesystem>
#include <set>
#include <string>
#include <system_error>

#include "shell/file_utilities.h"

namespace fs = std::filesystem;

namespace morvane {

namespace {

// The absolute, normalised form of `directory`, without a final '/' ("" is the current one).
std::string fullDirectory(const std::string& directory) {
  std::error_code error;
  const fs::path absolute = fs::absolute(directory.empty() ? fs::path(".") : fs::path(directory), error);
  std::string full = (error ? fs::path(directory) : absolute).lexically_normal().string();
  while (full.size() > 1 && full.back() == '/') full.pop_back();
  return full;
}

class FileSearch {
 public:
  explicit FileSearch(std::string_view name) : name_(name) {}

  void searchTree(const std::string& top) {
    std::vector<std::string> pending{fullDirectory(top)};
    while (!pending.empty()) {
      const std::string directory = std::move(pending.back());
      pending.pop_back();
      searchDirectory(directory);
      const std::vector<std::string> below = subdirectories(directory);
      pending.insert(pending.end(), below.rbegin(), below.rend());
    }
  }

  void searchDirectory(const std::string& directory) {
    const std::string full = fullDirectory(directory);
    if (!searched_.insert(full).second) return;
    for (DirectoryEntry& entry : matchingFiles(full, name_)) {
      entry.name = (full == "/" ? full : full + '/') + entry.name;
      hits_.push_back(std::move(entry));
    }
  }

  std::vector<DirectoryEntry> hits() && { return std::move(hits_); }

 private:
  std::string_view name_;
  std::set<std::string> searched_;
  std::vector<DirectoryEntry> hits_;
};

}  // namespace

std::vector<DirectoryEntry> findFiles(std::string_view name, std::string_view pathVariable) {
  FileSearch search(name);
  search.searchTree("");
  std::size_t start = 0;
  while (start <= pathVariable.size()) {
    std::size_t end = pathVariable.find(':', start);
    if (end == std::string_view::npos) end = pathVariable.size();
    search.searchDirectory(std::string(pathVariable.substr(start, end - start)));
    start = end + 1;
  }
  return std::move(search).hits();
}

void findFile(Console& console, std::string_view name, std::string_view pathVariable) {
  writeListingHead(console, "Search for %s \n\n", name);
  const int count = writeListingEntries(console, findFiles(name, pathVariable));
  console.setCursor(24, 0);
  console.writeText("%d File(s) found : Press any key to continue ", count);
  console.waitKey();
}

}  // namespace morvane
