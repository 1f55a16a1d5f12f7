#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/file_bytes.h"
#include "platform/open_file.h"

namespace morvane {

namespace {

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

// Whether the file is as it was: another program's write changes its size or its times. The time
// of its last change of status changes too when another program gives it a name or takes one
// away: it is compared only for a file that was opened by its name (`byName`).
bool unchanged(const struct stat& before, const struct stat& after, bool byName) {
  return before.st_size == after.st_size && before.st_ino == after.st_ino && sameTime(before.st_mtim, after.st_mtim) &&
         (!byName || sameTime(before.st_ctim, after.st_ctim));
}

// One part of the file is read on each thread for each this many bytes, up to load's readers.
constexpr std::size_t kBytesForEachReader = std::size_t{4} << 20;

// Reads up to `size` bytes at `offset` into `bytes`; gives the count read, which is short at the
// file's end, or -1 with errno set.
ssize_t readUpTo(int descriptor, std::uint8_t* bytes, std::size_t size, off_t offset) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t count = ::pread(descriptor, bytes + done, size - done, offset + static_cast<off_t>(done));
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return -1;
    if (count == 0) break;
    done += static_cast<std::size_t>(count);
  }
  return static_cast<ssize_t>(done);
}

// Reads up to `room` bytes from the file's start into `bytes`, in parts side by side on up to
// `readers` threads; gives the count read up to the first part that came short (at the file's
// end), or -1 with errno set.
ssize_t readParts(int descriptor, std::uint8_t* bytes, std::size_t room, int readers) {
  const std::size_t parts = std::clamp<std::size_t>(room / kBytesForEachReader, 1, static_cast<std::size_t>(readers));
  const std::size_t part = (room + parts - 1) / parts;
  std::vector<ssize_t> counts(parts);
  std::vector<int> errors(parts);
  const auto readPart = [&](std::size_t i) {
    const std::size_t from = i * part;
    counts[i] = readUpTo(descriptor, bytes + from, std::min(part, room - from), static_cast<off_t>(from));
    errors[i] = errno;
  };
  {
    std::vector<std::jthread> threads;
    for (std::size_t i = 1; i < parts; ++i) threads.emplace_back(readPart, i);
    readPart(0);
  }
  ssize_t total = 0;
  for (std::size_t i = 0; i < parts; ++i) {
    if (counts[i] < 0) {
      errno = errors[i];
      return -1;
    }
    total += counts[i];
    if (static_cast<std::size_t>(counts[i]) < std::min(part, room - i * part)) break;
  }
  return total;
}

}  // namespace

std::int64_t FileBytes::readAt(const OpenFile& file, std::uint64_t offset, char* buffer, std::size_t size) {
  return readUpTo(file.handle, reinterpret_cast<std::uint8_t*>(buffer), size, static_cast<off_t>(offset));
}

FileBytes::Loaded FileBytes::load(const std::string& path, int readers) {
  // Without blocking, so that opening a FIFO does not wait for a writer; the type is tested
  // before anything is read.
  const OpenFile file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  return read(file, readers, true);
}

FileBytes::Loaded FileBytes::read(const OpenFile& file, int readers) { return read(file, readers, false); }

FileBytes::Loaded FileBytes::read(const OpenFile& file, int readers, bool byName) {
  using Problem = Loaded::Problem;
  struct stat before {};
  if (file.handle < 0 || ::fstat(file.handle, &before) != 0) {
    return {nullptr, Problem::cannotRead, std::strerror(errno)};
  }
  if (const char* why = notRegular(before.st_mode)) return {nullptr, Problem::notRegularFile, why};
  if (static_cast<std::uint64_t>(before.st_size) > kLargestFile)
    return {nullptr, Problem::tooLarge, "it is larger than the 4 GiB that a drawing's offsets can address"};
  // One byte more than the size, to see a file that grows.
  const std::size_t room = static_cast<std::size_t>(before.st_size) + 1;
  std::unique_ptr<std::uint8_t[]> bytes = std::make_unique_for_overwrite<std::uint8_t[]>(room);
  const ssize_t count = readParts(file.handle, bytes.get(), room, readers);
  if (count < 0) return {nullptr, Problem::cannotRead, std::strerror(errno)};
  struct stat after {};
  if (::fstat(file.handle, &after) != 0 || !unchanged(before, after, byName) || count != before.st_size)
    return {nullptr, Problem::changed, "the drawing changed while it was read"};
  return {std::shared_ptr<const FileBytes>(new FileBytes(std::move(bytes), static_cast<std::size_t>(count))),
          Problem::none, ""};
}

}  // namespace morvane
