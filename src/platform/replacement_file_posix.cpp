#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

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

bool ReplacementFile::writeOut(std::FILE* file) { return ::fsync(::fileno(file)) == 0; }

// Gives `temporary` the name `target`, replacing a file of that name in one step: a reader of
// the name sees the old file or the new one, never a part. Where a regular file holds the name,
// the two names are exchanged and the old file, now under the temporary name, is removed:
// ext4 writes out the whole data of a new file that is renamed over an existing one before the
// rename returns, and does not for an exchange. Where the exchange is not offered (another file
// system, no file of that name, a link or a directory under the name), the new file is renamed
// over the target.
bool ReplacementFile::takeName(const std::string& temporary, const std::string& target, Durability) {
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

int ReplacementFile::processId() { return static_cast<int>(::getpid()); }

}  // namespace morvane
