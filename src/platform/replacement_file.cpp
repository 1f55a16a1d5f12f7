#include "platform/replacement_file.h"

#include <atomic>
#include <cerrno>
#include <filesystem>

#include "base/format_text.h"
#include "platform/native_path.h"

namespace morvane {

namespace {

// The longest name that a directory entry may have on the file systems in use.
constexpr std::size_t kLongestName = 255;

}  // namespace

ReplacementFile::ReplacementFile(std::string target, Durability durability)
    : target_(std::move(target)), durability_(durability) {}

// ".NAME.PID-N.tmp" beside the target: hidden, and not ending in the target's extension. NAME is
// cut where the whole would be longer than a name may be, so that every name that can be a
// target has a temporary name too.
std::string ReplacementFile::temporaryPath() const {
  static std::atomic<unsigned> sequence{0};
  const std::filesystem::path path = nativePath(target_);
  const std::string suffix = formatText(".%d-%d.tmp", processId(), static_cast<int>(sequence.fetch_add(1)));
  const std::string name = nameOf(path.filename());
  const std::string temporary = "." + name.substr(0, kLongestName - 1 - suffix.size()) + suffix;
  return nameOf(path.parent_path() / nativePath(temporary));
}

bool ReplacementFile::create(unsigned mode) {
  file_ = openUnnamed(nameOf(nativePath(target_).parent_path()), mode);
  unnamed_ = file_ != nullptr;
  if (unnamed_ || errno != EOPNOTSUPP) return unnamed_;
  temporary_ = temporaryPath();
  file_ = openNew(temporary_, mode);
  if (!file_) temporary_.clear();
  return file_ != nullptr;
}

void ReplacementFile::reserve(std::int64_t bytes) {
  if (file_ && !reserved_) reserved_ = allocate(file_, bytes);
}

bool ReplacementFile::complete(bool mayReplace) {
  if (file_) {
    // A write that failed before leaves its mark on the stream even where nothing is left to flush.
    bool written = !std::ferror(file_);
    if (!written) errno = EIO;
    if (written) written = std::fflush(file_) == 0;
    // The room that reserve() took and the writes did not use is given back.
    if (written && reserved_) written = cutTo(file_, static_cast<std::int64_t>(std::ftell(file_)));
    if (written && durability_ == Durability::synced) written = writeOut(file_);
    if (written && unnamed_) {
      // Where no file stands under the target's name, the new file takes it at once; to replace
      // one it takes a temporary name first, as a named one does.
      if (mayReplace) temporary_ = temporaryPath();
      written = nameUnnamed(file_, mayReplace ? temporary_ : target_);
      if (!written) {
        temporary_.clear();
        if (!mayReplace && errno == EEXIST) return false;
      }
      unnamed_ = !written;
    }
    int error = errno;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (written && !closed) error = errno;
    if (written && closed && temporary_.empty()) return true;  // named the target's name
    if (!written || !closed) {
      // A file that took the target's name itself and then failed to close is removed from it.
      if (written && temporary_.empty()) remove(target_);
      discard();
      errno = error;
      return false;
    }
  }
  if (takeName(temporary_, target_, durability_, mayReplace)) {
    temporary_.clear();
    return true;
  }
  const int error = errno;
  if (mayReplace || error != EEXIST) discard();
  errno = error;
  return false;
}

void ReplacementFile::discard() {
  if (file_) std::fclose(file_);  // a file of no name goes with it
  file_ = nullptr;
  unnamed_ = false;
  reserved_ = false;
  if (!temporary_.empty()) remove(temporary_);
  temporary_.clear();
}

}  // namespace morvane
