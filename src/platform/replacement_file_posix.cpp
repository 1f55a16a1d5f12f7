#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>

#include "base/format_text.h"
#include "platform/replacement_file.h"

namespace morvane {

namespace {

// The longest name that a directory entry may have on the file systems in use.
constexpr std::size_t kLongestName = 255;

// ".NAME.PID-N.tmp" beside the target: hidden, and not ending in the target's extension. NAME is
// cut where the whole would be longer than a name may be, so that every name that can be a
// target has a temporary name too.
std::string temporaryPathFor(const std::string& target) {
  static std::atomic<unsigned> sequence{0};
  const std::filesystem::path path(target);
  const std::string suffix =
      formatText(".%d-%d.tmp", static_cast<int>(::getpid()), static_cast<int>(sequence.fetch_add(1)));
  const std::string name = path.filename().string();
  const std::string temporary = "." + name.substr(0, kLongestName - 1 - suffix.size()) + suffix;
  return (path.parent_path() / temporary).string();
}

// Gives `temporary` the name `target`, replacing a file of that name in one step: a reader of
// the name sees the old file or the new one, never a part. Where a regular file holds the name,
// the two names are exchanged and the old file, now under the temporary name, is removed:
// ext4 writes out the whole data of a new file that is renamed over an existing one before the
// rename returns, and does not for an exchange. Where the exchange is not offered (another file
// system, no file of that name, a link or a directory under the name), the new file is renamed
// over the target.
bool replaceByName(const std::string& temporary, const std::string& target) {
  struct stat existing {};
  if (::lstat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) &&
      ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
    if (::unlink(temporary.c_str()) == 0) return true;
    // Another program put what cannot be removed (a directory) under the target's name after it
    // was looked at: it gets its name back and the rename below fails as it would have. Where
    // even that fails, the new file stands under the target's name and the other is kept, under
    // the temporary name.
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0) return true;
  }
  return std::rename(temporary.c_str(), target.c_str()) == 0;
}

}  // namespace

ReplacementFile::ReplacementFile(std::string target, Durability durability)
    : target_(std::move(target)), durability_(durability) {}

bool ReplacementFile::create(unsigned mode) {
  temporary_ = temporaryPathFor(target_);
  const int descriptor = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (descriptor < 0) {
    temporary_.clear();
    return false;
  }
  file_ = ::fdopen(descriptor, "wb");
  if (file_) return true;
  const int error = errno;
  ::close(descriptor);
  discard();
  errno = error;
  return false;
}

bool ReplacementFile::complete() {
  // A write that failed before leaves its mark on the stream even where nothing is left to flush.
  bool written = !std::ferror(file_);
  if (!written) errno = EIO;
  if (written) written = std::fflush(file_) == 0;
  if (written && durability_ == Durability::synced) written = ::fsync(::fileno(file_)) == 0;
  int error = errno;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (written && !closed) error = errno;
  if (written && closed && replaceByName(temporary_, target_)) {
    temporary_.clear();
    return true;
  }
  if (written && closed) error = errno;
  discard();
  errno = error;
  return false;
}

void ReplacementFile::discard() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  if (!temporary_.empty()) std::remove(temporary_.c_str());
  temporary_.clear();
}

}  // namespace morvane
