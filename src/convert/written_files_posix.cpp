#include <sys/stat.h>

#include "convert/written_files.h"

namespace morvane {

namespace {

bool identity(const std::string& path, std::pair<std::uint64_t, std::uint64_t>& key) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return false;
  key = {status.st_dev, status.st_ino};
  return true;
}

}  // namespace

std::string WrittenFiles::claim(const std::string& path, const std::string& drawingPath,
                                const std::function<bool()>& write) {
  const std::lock_guard lock(mutex_);
  std::pair<std::uint64_t, std::uint64_t> key;
  if (identity(path, key)) {
    const auto owner = drawings_.find(key);
    if (owner != drawings_.end()) return owner->second;
  }
  if (write() && identity(path, key)) drawings_[key] = drawingPath;
  return "";
}

}  // namespace morvane
