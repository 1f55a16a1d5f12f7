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
        // The file is the one written for another drawing only while that drawing's name still
        // leads to it: another program (a second run into the same folder) may have replaced
        // that file meanwhile, and the system may have given a new file its number.
        FileIdentity stillThere;
        if (owner != drawings_.end() && fileIdentity(owner->second.path, stillThere) && stillThere == old)
          return owner->second.drawing;
        // The file it replaces is this drawing's meanwhile: no other drawing replaces it too.
        drawings_[old] = {drawingPath, path};
      }
      // Before the new file takes the name, so that a drawing that finds it there knows it.
      drawings_[written] = {drawingPath, path};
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
