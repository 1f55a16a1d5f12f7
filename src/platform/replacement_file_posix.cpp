#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/replacement_file.h"

namespace morvane {

std::FILE* ReplacementFile::openNew(const std::string& path, unsigned mode) {
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (descriptor < 0) return nullptr;
  std::FILE* file = ::fdopen(descriptor, "wb");
  if (file) return file;
  const int error = errno;
  ::close(descriptor);
  std::remove(path.c_str());
  errno = error;
  return nullptr;
}

// A file of no name (O_TMPFILE), which takes a name through its entry in /proc/self/fd: where
// either is missing (another system, an older kernel, a file system without it, no /proc), the
// new file is made under a temporary name instead.
std::FILE* ReplacementFile::openUnnamed(const std::string& directory, unsigned mode) {
#ifdef O_TMPFILE
  static const bool namesFiles = ::access("/proc/self/fd", X_OK) == 0;
  const int descriptor =
      namesFiles ? ::open(directory.empty() ? "." : directory.c_str(), O_WRONLY | O_TMPFILE | O_CLOEXEC, mode) : -1;
  if (descriptor < 0) {
    if (!namesFiles || errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) errno = EOPNOTSUPP;
    return nullptr;
  }
  if (std::FILE* file = ::fdopen(descriptor, "wb")) return file;
  const int error = errno;
  ::close(descriptor);
  errno = error;
  return nullptr;
#else
  (void)directory;
  (void)mode;
  errno = EOPNOTSUPP;
  return nullptr;
#endif
}

bool ReplacementFile::nameUnnamed(std::FILE* file, const std::string& path) {
  const std::string entry = "/proc/self/fd/" + std::to_string(::fileno(file));
  return ::linkat(AT_FDCWD, entry.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

OpenFile::Handle ReplacementFile::openForReading() const {
  if (!file_) {
    errno = EBADF;
    return -1;
  }
  const std::string path = unnamed_ ? "/proc/self/fd/" + std::to_string(::fileno(file_)) : temporary_;
  return ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

bool ReplacementFile::allocate(std::FILE* file, std::int64_t bytes) {
#ifdef __linux__
  return ::fallocate(::fileno(file), 0, 0, static_cast<off_t>(bytes)) == 0;
#else
  // posix_fallocate writes the room out where the file system cannot allocate it: no gain.
  (void)file;
  (void)bytes;
  return false;
#endif
}

bool ReplacementFile::cutTo(std::FILE* file, std::int64_t bytes) {
  return ::ftruncate(::fileno(file), static_cast<off_t>(bytes)) == 0;
}

bool ReplacementFile::writeOut(std::FILE* file) { return ::fsync(::fileno(file)) == 0; }

// Gives `temporary` the name `target`, replacing a file of that name in one step: a reader of
// the name sees the old file or the new one, never a part. Where a regular file holds the name,
// the two names are exchanged and the old file, now under the temporary name, is removed:
// ext4 writes out the whole data of a new file that is renamed over an existing one before the
// rename returns, and does not for an exchange. Where the exchange is not offered (another file
// system, no file of that name, a link or a directory under the name), the new file is renamed
// over the target. Without `mayReplace`, the rename takes no name that a file holds; where the
// file system does not offer that, a second link to the new file, which takes no such name
// either, is made, and the temporary one removed.
bool ReplacementFile::takeName(const std::string& temporary, const std::string& target, Durability, bool mayReplace) {
  if (!mayReplace) {
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    if (::link(temporary.c_str(), target.c_str()) != 0) return false;
    ::unlink(temporary.c_str());
    return true;
  }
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

void ReplacementFile::remove(const std::string& path) { std::remove(path.c_str()); }

int ReplacementFile::processId() {
  static const int id = static_cast<int>(::getpid());  // neither program forks
  return id;
}

}  // namespace morvane
