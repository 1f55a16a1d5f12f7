#include "platform/directory_listing.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <memory>

namespace morvane {

namespace {

struct DirectoryCloser {
  void operator()(DIR* directory) const { closedir(directory); }
};

bool sameLetter(char a, char b) {
  return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

std::string joinPath(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  return directory.back() == '/' ? directory + name : directory + '/' + name;
}

// The names held by `directory`, hidden ones left out, in no particular order.
std::vector<std::string> visibleNames(const std::string& directory) {
  std::vector<std::string> names;
  std::unique_ptr<DIR, DirectoryCloser> stream(opendir(directory.empty() ? "." : directory.c_str()));
  if (!stream) return names;
  while (const dirent* item = readdir(stream.get())) {
    if (item->d_name[0] != '.') names.emplace_back(item->d_name);
  }
  return names;
}

}  // namespace

std::string patternDirectory(std::string_view pattern) {
  const std::size_t slash = pattern.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(pattern.substr(0, slash + 1));
}

bool isFolder(const std::string& path) {
  struct stat status;
  return !path.empty() && stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool matchesPattern(std::string_view pattern, std::string_view name) {
  if (pattern.empty()) return false;
  std::size_t p = 0, n = 0;
  // Where the last '*' stands in the pattern and how much of the name it has taken so far.
  std::size_t starAt = std::string_view::npos, starName = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starAt = p++;
      starName = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || sameLetter(pattern[p], name[n]))) {
      ++p;
      ++n;
    } else if (starAt != std::string_view::npos) {
      p = starAt + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::vector<DirectoryEntry> matchingFiles(const std::string& directory, std::string_view namePattern) {
  std::vector<DirectoryEntry> entries;
  for (std::string& name : visibleNames(directory)) {
    if (!matchesPattern(namePattern, name)) continue;
    struct stat status;
    if (stat(joinPath(directory, name).c_str(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
    DirectoryEntry entry;
    entry.name = std::move(name);
    entry.size = static_cast<std::uint64_t>(status.st_size);
    std::tm local;
    if (localtime_r(&status.st_mtime, &local)) {
      entry.year = local.tm_year + 1900;
      entry.month = local.tm_mon + 1;
      entry.day = local.tm_mday;
      entry.hour = local.tm_hour;
      entry.minute = local.tm_min;
    }
    entries.push_back(std::move(entry));
  }
  std::sort(entries.begin(), entries.end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
  return entries;
}

std::vector<DirectoryEntry> listDirectory(std::string_view pattern) {
  const std::string directory = patternDirectory(pattern);
  return matchingFiles(directory, pattern.substr(directory.size()));
}

std::vector<std::string> subdirectories(const std::string& directory) {
  std::vector<std::string> paths;
  for (const std::string& name : visibleNames(directory)) {
    std::string path = joinPath(directory, name);
    struct stat status;
    if (lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) paths.push_back(std::move(path));
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

std::uint64_t freeSpace(std::string_view pattern) {
  const std::string directory = patternDirectory(pattern);
  struct statvfs fileSystem;
  if (statvfs(directory.empty() ? "." : directory.c_str(), &fileSystem) != 0) return 0;
  return static_cast<std::uint64_t>(fileSystem.f_bavail) * fileSystem.f_frsize;
}

}  // namespace morvane
