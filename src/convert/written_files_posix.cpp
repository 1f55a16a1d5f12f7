#include <sys/stat.h>

#include "convert/written_files.h"

namespace morvane {

bool fileIdentity(const std::string& path, FileIdentity& key) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return false;
  key = {status.st_dev, status.st_ino};
  return true;
}

bool entryIdentity(const std::string& path, FileIdentity& key) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0 || S_ISLNK(status.st_mode) || status.st_nlink != 1) return false;
  key = {status.st_dev, status.st_ino};
  return true;
}

bool fileIdentity(std::FILE* file, FileIdentity& key) {
  struct stat status {};
  if (::fstat(::fileno(file), &status) != 0) return false;
  key = {status.st_dev, status.st_ino};
  return true;
}

}  // namespace morvane
