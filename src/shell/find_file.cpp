#include "shell/find_file.h"

#include <filesystem>
#include <set>
#include <string>
#include <system_error>

#include "platform/directory_listing.h"
#include "platform/native_path.h"
#include "platform/search_path.h"
#include "shell/file_utilities.h"

namespace fs = std::filesystem;

namespace morvane {

namespace {

// The absolute, normalised form of `directory`, without a final separator unless it is a root
// ("/", "C:\"); "" is the current one.
std::string fullDirectory(const std::string& directory) {
  std::error_code error;
  const fs::path absolute = fs::absolute(directory.empty() ? fs::path(".") : nativePath(directory), error);
  fs::path full = (error ? nativePath(directory) : absolute).lexically_normal();
  if (full.has_relative_path() && !full.has_filename()) full = full.parent_path();
  return nameOf(full);
}

class FileSearch {
 public:
  FileSearch(std::string_view name, const SearchProgress& progress) : name_(name), progress_(progress) {}

  bool stopped() const { return stopped_; }

  void searchTree(const std::string& top) {
    std::vector<std::string> pending{fullDirectory(top)};
    while (!pending.empty() && !stopped_) {
      const std::string directory = std::move(pending.back());
      pending.pop_back();
      searchDirectory(directory);
      const std::vector<std::string> below = subdirectories(directory);
      pending.insert(pending.end(), below.rbegin(), below.rend());
    }
  }

  void searchDirectory(const std::string& directory) {
    const std::string full = fullDirectory(directory);
    if (stopped_ || !searched_.insert(full).second) return;
    for (DirectoryEntry& entry : matchingFiles(full, name_)) {
      entry.name = (!full.empty() && endsDirectoryPart(full.back()) ? full : full + directorySeparator()) + entry.name;
      hits_.push_back(std::move(entry));
    }
    if (progress_ && !progress_(searched_.size())) stopped_ = true;
  }

  std::vector<DirectoryEntry> hits() && { return std::move(hits_); }

 private:
  std::string_view name_;
  const SearchProgress& progress_;
  bool stopped_ = false;
  std::set<std::string> searched_;
  std::vector<DirectoryEntry> hits_;
};

}  // namespace

std::vector<DirectoryEntry> findFiles(std::string_view name, std::string_view pathVariable,
                                      const SearchProgress& progress) {
  FileSearch search(name, progress);
  search.searchTree("");
  std::size_t start = 0;
  while (start <= pathVariable.size()) {
    std::size_t end = pathVariable.find(kPathListSeparator, start);
    if (end == std::string_view::npos) end = pathVariable.size();
    search.searchDirectory(std::string(pathVariable.substr(start, end - start)));
    start = end + 1;
  }
  return std::move(search).hits();
}

void findFile(Console& console, std::string_view name, std::string_view pathVariable) {
  writeListingHead(console, "Search for %s \n\n", name);
  const int headRow = console.cursorRow(), headColumn = console.screen().cursorColumn();
  bool stopped = false;
  const SearchProgress progress = [&](std::size_t folders) {
    console.writeProgress(24, 0, formatText("%ld folders searched : Esc to stop", static_cast<long long>(folders)));
    stopped = console.pendingKey() == Console::kEscape;
    return !stopped;
  };
  const std::vector<DirectoryEntry> found = findFiles(name, pathVariable, progress);
  console.clearWindow(24, 24);
  console.setCursor(headRow, headColumn);
  std::vector<std::string> paths;
  for (const DirectoryEntry& entry : found) paths.push_back(entry.name);
  writeListingEntries(console, found, paths);
  console.setCursor(24, 0);
  console.writeText("%ld File(s) found", static_cast<long long>(found.size()));
  if (stopped) console.writeText(", search stopped");
  console.writeText(" : Press any key to continue ");
  console.waitKey();
}

}  // namespace morvane
