#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/file_bytes.h"

namespace morvane {

namespace {

// Closes the file descriptor it holds.
struct OpenFile {
  explicit OpenFile(int descriptor) : descriptor(descriptor) {}
  ~OpenFile() {
    if (descriptor >= 0) ::close(descriptor);
  }
  int descriptor;
};

// Why a file of this type is not read, or nullptr for a regular file.
const char* notRegular(mode_t mode) {
  if (S_ISREG(mode)) return nullptr;
  if (S_ISDIR(mode)) return "it is a directory, not a drawing";
  if (S_ISFIFO(mode)) return "it is a FIFO, not a regular file";
  if (S_ISCHR(mode)) return "it is a character device, not a regular file";
  if (S_ISBLK(mode)) return "it is a block device, not a regular file";
  if (S_ISSOCK(mode)) return "it is a socket, not a regular file";
  return "it is not a regular file";
}

bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// Whether the file is as it was: another program's write changes its size or its times.
bool unchanged(const struct stat& before, const struct stat& after) {
  return before.st_size == after.st_size && before.st_ino == after.st_ino && sameTime(before.st_mtim, after.st_mtim) &&
         sameTime(before.st_ctim, after.st_ctim);
}

// Reads up to `size` bytes into `bytes`; gives the count read, which is short at the file's end,
// or -1 with errno set.
ssize_t readUpTo(int descriptor, std::uint8_t* bytes, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t count = ::read(descriptor, bytes + done, size - done);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return -1;
    if (count == 0) break;
    done += static_cast<std::size_t>(count);
  }
  return static_cast<ssize_t>(done);
}

}  // namespace

FileBytes::Loaded FileBytes::load(const std::string& path) {
  using Problem = Loaded::Problem;
  // Without blocking, so that opening a FIFO does not wait for a writer; the type is tested
  // before anything is read.
  const OpenFile file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat before {};
  if (file.descriptor < 0 || ::fstat(file.descriptor, &before) != 0) {
    return {nullptr, Problem::cannotRead, std::strerror(errno)};
  }
  if (const char* why = notRegular(before.st_mode)) return {nullptr, Problem::notRegularFile, why};
  if (static_cast<std::uint64_t>(before.st_size) > kLargestFile)
    return {nullptr, Problem::tooLarge, "it is larger than the 4 GiB that a drawing's offsets can address"};
  // One byte more than the size, to see a file that grows.
  const std::size_t room = static_cast<std::size_t>(before.st_size) + 1;
  std::unique_ptr<std::uint8_t[]> bytes = std::make_unique_for_overwrite<std::uint8_t[]>(room);
  const ssize_t count = readUpTo(file.descriptor, bytes.get(), room);
  if (count < 0) return {nullptr, Problem::cannotRead, std::strerror(errno)};
  struct stat after {};
  if (::fstat(file.descriptor, &after) != 0 || !unchanged(before, after) || count != before.st_size)
    return {nullptr, Problem::changed, "the drawing changed while it was read"};
  return {std::shared_ptr<const FileBytes>(new FileBytes(std::move(bytes), static_cast<std::size_t>(count))),
          Problem::none, ""};
}

}  // namespace morvane
