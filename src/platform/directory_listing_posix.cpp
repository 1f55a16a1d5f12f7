#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <ctime>
#include <memory>
#include <string_view>

#include "platform/directory_listing.h"

namespace morvane {

namespace {

struct DirectoryCloser {
  void operator()(DIR* directory) const { closedir(directory); }
};

}  // namespace

bool endsDirectoryPart(char c) { return c == '/'; }

char directorySeparator() { return '/'; }

std::vector<std::string> folderNames(const std::string& directory, bool hidden) {
  std::vector<std::string> names;
  std::unique_ptr<DIR, DirectoryCloser> stream(opendir(directory.empty() ? "." : directory.c_str()));
  if (!stream) return names;
  while (const dirent* item = readdir(stream.get())) {
    const std::string_view name = item->d_name;
    if (name != "." && name != ".." && (hidden || name[0] != '.')) names.emplace_back(name);
  }
  return names;
}

bool isFolder(const std::string& path) {
  struct stat status;
  return !path.empty() && stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool ordinaryFileFacts(const std::string& path, DirectoryEntry& entry) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  entry.size = static_cast<std::uint64_t>(status.st_size);
  std::tm local;
  if (localtime_r(&status.st_mtime, &local)) {
    entry.year = local.tm_year + 1900;
    entry.month = local.tm_mon + 1;
    entry.day = local.tm_mday;
    entry.hour = local.tm_hour;
    entry.minute = local.tm_min;
  }
  return true;
}

bool isFolderItself(const std::string& path) {
  struct stat status;
  return lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::uint64_t freeSpaceIn(const std::string& directory) {
  struct statvfs fileSystem;
  if (statvfs(directory.empty() ? "." : directory.c_str(), &fileSystem) != 0) return 0;
  return static_cast<std::uint64_t>(fileSystem.f_bavail) * fileSystem.f_frsize;
}

}  // namespace morvane
