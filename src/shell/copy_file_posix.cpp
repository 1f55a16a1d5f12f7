#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "base/printable_text.h"
#include "platform/open_file.h"
#include "platform/replacement_file.h"
#include "shell/copy_file.h"

namespace morvane {

namespace {

CopyOutcome failed(std::string failure) {
  CopyOutcome outcome;
  outcome.failure = std::move(failure);
  return outcome;
}

// Takes the errno value of the failed write; an exhausted disk quota is told as a full disk.
std::string writeFailure(int error, const std::string& target) {
  if (error == ENOSPC || error == EDQUOT) return "no space for " + target;
  return "cannot write " + target;
}

// The directory part of a path, its final '/' included; "" for none.
std::string directoryOf(const std::string& path) {
  // "out/a.dwg" gives "out/", and "/a.dwg" gives "/".
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Copies the bytes of `in` to `out`; gives the count, or the failure in plain words.
CopyOutcome copyContents(int in, std::FILE* out, const std::string& source, const std::string& target) {
  CopyOutcome outcome;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(in, buffer, sizeof buffer);
    // A signal interrupted the read before any byte arrived, so trying again loses nothing.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return failed("cannot read " + source);
    if (got == 0) break;
    // A read may return less than the buffer holds, so only the bytes received are written and
    // counted.
    if (std::fwrite(buffer, 1, static_cast<std::size_t>(got), out) != static_cast<std::size_t>(got))
      return failed(writeFailure(errno, target));
    outcome.bytes += static_cast<std::uint64_t>(got);
  }
  // Reached only at the end of the source; an empty file is thus a successful copy of 0 bytes.
  outcome.copied = true;
  return outcome;
}

// What a copy does to a destination that is no regular file: a character device or a FIFO is
// written into, as cp does (a FIFO only while a program reads it: the copy never waits for one);
// anything else is refused with the reason. Never replaced by a regular file.
CopyOutcome copyInto(int in, const std::string& source, const std::string& target, mode_t mode) {
  if (!S_ISCHR(mode) && !S_ISFIFO(mode))
    return failed(target + " is " +
                  (S_ISBLK(mode)    ? "a block device"
                   : S_ISSOCK(mode) ? "a socket"
                                    : "no regular file") +
                  ": it is not written");
  const int descriptor = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0 && errno == ENXIO) return failed(target + " is a FIFO that no program reads");
  if (descriptor < 0) return failed("cannot write " + target);
  // Written as a blocking file from here on: a device or a FIFO takes the bytes at its own pace.
  ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
  std::FILE* out = ::fdopen(descriptor, "wb");
  if (!out) {
    ::close(descriptor);
    return failed("cannot write " + target);
  }
  CopyOutcome outcome = copyContents(in, out, source, target);
  if (std::fclose(out) != 0 && outcome.copied) outcome = failed(writeFailure(errno, target));
  return outcome;
}

}  // namespace

// stat follows links, so a link to an ordinary file passes, while directories, pipes and devices
// do not.
bool isReadableFile(const std::string& path) {
  struct stat status;
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(path.c_str(), R_OK) == 0;
}

std::string refusal(const std::string& source, const std::string& target) {
  struct stat sourceStatus, targetStatus;
  if (::stat(source.c_str(), &sourceStatus) == 0 && ::stat(target.c_str(), &targetStatus) == 0 &&
      sourceStatus.st_dev == targetStatus.st_dev && sourceStatus.st_ino == targetStatus.st_ino)
    return printable(source) + " and " + printable(target) + " are the same file";
  // A file that nobody may write is kept, even from a user whom the system would let write it.
  if (::access(target.c_str(), W_OK) != 0) return "cannot write " + printable(target) + ": " + std::strerror(errno);
  // The mask holds the write bits of owner, group and others: mode 0444 leaves 0 and is refused,
  // 0644 leaves 0200 and passes.
  if ((targetStatus.st_mode & 0222) == 0) return "cannot write " + printable(target) + ": it is read-only";
  return "";
}

CopyOutcome copyBytes(const std::string& source, const std::string& target) {
  const OpenFile in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat sourceStatus;
  if (in.handle < 0 || ::fstat(in.handle, &sourceStatus) != 0) return failed("cannot open " + source);
  if (!S_ISREG(sourceStatus.st_mode)) return failed("cannot open " + source);
  struct stat targetStatus;
  const bool exists = ::stat(target.c_str(), &targetStatus) == 0;
  if (exists && targetStatus.st_dev == sourceStatus.st_dev && targetStatus.st_ino == sourceStatus.st_ino) {
    return failed(source + " and " + target + " are the same file");
  }
  if (exists && !S_ISREG(targetStatus.st_mode)) return copyInto(in.handle, source, target, targetStatus.st_mode);

  // The copy replaces the target only once its bytes are on the disk.
  ReplacementFile out(target, ReplacementFile::Durability::synced);
  if (!out.create(sourceStatus.st_mode & 0777)) {
    const int error = errno;
    const std::string directory = directoryOf(target);
    const std::string place = directory.empty() ? "the current directory" : directory;
    return failed(error == ENOSPC || error == EDQUOT ? "no space in " + place : "cannot write in " + place);
  }
  CopyOutcome outcome = copyContents(in.handle, out.file(), source, target);
  if (outcome.copied && !out.complete()) outcome = failed(writeFailure(errno, target));
  return outcome;
}

}  // namespace morvane
