#include "convert/written_files.h"

#include <cerrno>

namespace morvane {

namespace {

// How many times a name that a file took while it was being written is looked at again.
constexpr int kLooks = 3;

}  // namespace

std::string WrittenFiles::claim(const std::string& path, const std::string& drawingPath, FileIdentity written,
                                const std::function<bool(bool)>& write) {
  for (int look = 0; look < kLooks; ++look) {
    FileIdentity old;
    const bool exists = fileIdentity(path, old);
    FileIdentity drawing;
    if (exists && fileIdentity(drawingPath, drawing) && drawing == old) return drawingPath;
    {
      const std::lock_guard lock(mutex_);
      if (exists) {
        const auto owner = drawings_.find(old);
        if (owner != drawings_.end()) return owner->second;
        // The file it replaces is this drawing's meanwhile: no other drawing replaces it too.
        drawings_[old] = drawingPath;
      }
      // Before the new file takes the name, so that a drawing that finds it there knows it.
      drawings_[written] = drawingPath;
    }
    const bool named = write(exists);
    const int error = errno;
    {
      const std::lock_guard lock(mutex_);
      if (exists) drawings_.erase(old);
      if (!named) drawings_.erase(written);
    }
    errno = error;
    // A file took the name after it was looked at: that of another drawing is a clash.
    if (named || exists || error != EEXIST) return "";
  }
  return "";
}

}  // namespace morvane
