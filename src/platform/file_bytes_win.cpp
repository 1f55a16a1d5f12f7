#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/file_bytes.h"
#include "platform/open_file.h"
#include "platform/wide_names.h"

namespace morvane {

namespace {

std::uint64_t sizeOf(const BY_HANDLE_FILE_INFORMATION& facts) {
  return (std::uint64_t{facts.nFileSizeHigh} << 32) | facts.nFileSizeLow;
}

// Whether the file is as it was: another program's write changes its size or its time.
bool unchanged(const BY_HANDLE_FILE_INFORMATION& before, const BY_HANDLE_FILE_INFORMATION& after) {
  return sizeOf(before) == sizeOf(after) && before.nFileIndexHigh == after.nFileIndexHigh &&
         before.nFileIndexLow == after.nFileIndexLow &&
         CompareFileTime(&before.ftLastWriteTime, &after.ftLastWriteTime) == 0;
}

FileBytes::Loaded cannotRead() {
  return {nullptr, FileBytes::Loaded::Problem::cannotRead, std::strerror(errnoFromWindows(GetLastError()))};
}

}  // namespace

std::int64_t FileBytes::readAt(const OpenFile& file, std::uint64_t offset, char* buffer, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>((offset + done) & 0xffffffffu);
    at.OffsetHigh = static_cast<DWORD>((offset + done) >> 32);
    DWORD count = 0;
    const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
    if (!ReadFile(file.handle, buffer + done, ask, &count, &at)) {
      if (GetLastError() == ERROR_HANDLE_EOF) break;
      errno = errnoFromWindows(GetLastError());
      return -1;
    }
    if (count == 0) break;
    done += count;
  }
  return static_cast<std::int64_t>(done);
}

// Read on one thread: `readers` is not used.
FileBytes::Loaded FileBytes::load(const std::string& path, int) {
  // Others may go on reading and writing the file; a write is seen below. A folder is opened too
  // (FILE_FLAG_BACKUP_SEMANTICS), to be told apart.
  const OpenFile file(CreateFileW(wideText(path).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  return read(file, 1, true);
}

FileBytes::Loaded FileBytes::read(const OpenFile& file, int readers) { return read(file, readers, false); }

// The last write time alone tells a change: `byName` makes no difference.
FileBytes::Loaded FileBytes::read(const OpenFile& file, int, bool) {
  using Problem = Loaded::Problem;
  BY_HANDLE_FILE_INFORMATION before;
  if (file.handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(file.handle, &before)) return cannotRead();
  if (before.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
    return {nullptr, Problem::notRegularFile, "it is a directory, not a drawing"};
  if (GetFileType(file.handle) != FILE_TYPE_DISK) return {nullptr, Problem::notRegularFile, "it is not a regular file"};
  if (sizeOf(before) > kLargestFile)
    return {nullptr, Problem::tooLarge, "it is larger than the 4 GiB that a drawing's offsets can address"};
  // One byte more than the size, to see a file that grows.
  const std::size_t room = static_cast<std::size_t>(sizeOf(before)) + 1;
  std::unique_ptr<std::uint8_t[]> bytes = std::make_unique_for_overwrite<std::uint8_t[]>(room);
  std::size_t done = 0;
  while (done < room) {
    const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(room - done, 1u << 30));
    DWORD count = 0;
    if (!ReadFile(file.handle, bytes.get() + done, ask, &count, nullptr)) return cannotRead();
    if (count == 0) break;
    done += count;
  }
  BY_HANDLE_FILE_INFORMATION after;
  if (!GetFileInformationByHandle(file.handle, &after) || !unchanged(before, after) || done != sizeOf(before))
    return {nullptr, Problem::changed, "the drawing changed while it was read"};
  return {std::shared_ptr<const FileBytes>(new FileBytes(std::move(bytes), done)), Problem::none, ""};
}

}  // namespace morvane
