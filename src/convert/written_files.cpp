#include "convert/written_files.h"

namespace morvane {

std::string WrittenFiles::claim(const std::string& path, const std::string& drawingPath,
                                const std::function<bool()>& write) {
  const std::lock_guard lock(mutex_);
  std::pair<std::uint64_t, std::uint64_t> key;
  if (fileIdentity(path, key)) {
    const auto owner = drawings_.find(key);
    if (owner != drawings_.end()) return owner->second;
  }
  if (write() && fileIdentity(path, key)) drawings_[key] = drawingPath;
  return "";
}

}  // namespace morvane
