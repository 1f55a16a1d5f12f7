// FileBytes: a whole file in memory, such as the drawing that every reader of one run shares
// (the threads that translate its entity records read it at once). Only a regular file is read,
// and it is read whole into memory before anything is translated, so that another program
// writing the drawing meanwhile can neither crash the run nor mix old and new bytes: a file that
// changes while it is read is refused. The system's part is in file_bytes_posix.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/open_file.h"

namespace morvane {

class FileBytes {
 public:
  // The largest drawing: its offsets are unsigned 32-bit numbers.
  static constexpr std::uint64_t kLargestFile = std::uint64_t{1} << 32;

  // A copy of bytes held in memory.
  explicit FileBytes(std::span<const std::uint8_t> bytes);
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;

  // What load() gives: the bytes, or why there are none.
  struct Loaded {
    enum class Problem { none, cannotRead, notRegularFile, tooLarge, changed };
    std::shared_ptr<const FileBytes> bytes;
    Problem problem = Problem::none;
    std::string reason;  // in plain words
  };

  // The whole file at `path`, or the problem: it cannot be opened or read, it is no regular file
  // (a FIFO, a device, a socket or a directory, none of which is read), it is larger than
  // kLargestFile, or it changed while it was read. A large file is read on up to `readers`
  // threads at once, a part each: the memory that a read fills for the first time costs the
  // system far more than the bytes it copies, and threads fill it side by side.
  static Loaded load(const std::string& path, int readers = 1);
  // The same of the file open as `file`, a file that this program wrote: others may give it
  // names or take them away meanwhile.
  static Loaded read(const OpenFile& file, int readers = 1);
  // The whole of standard input, read to its end (a pipe or a file), or why there is none: it
  // cannot be read, or it holds more than kLargestFile bytes.
  static Loaded loadStandardInput();

  // Reads up to `size` bytes of `file` at `offset` into `buffer`: the count read, short only at
  // the file's end; -1, errno set, where it cannot be read.
  static std::int64_t readAt(const OpenFile& file, std::uint64_t offset, char* buffer, std::size_t size);

  std::span<const std::uint8_t> span() const { return {bytes_.get(), size_}; }
  const std::uint8_t* data() const { return bytes_.get(); }
  std::size_t size() const { return size_; }

 private:
  // The first `size` bytes of memory that a read filled; load() takes it uncleared, since
  // clearing a large drawing's memory costs more than reading the drawing.
  FileBytes(std::unique_ptr<std::uint8_t[]> bytes, std::size_t size);
  // `byName`: the file was opened by its name (load), which another program may have replaced.
  static Loaded read(const OpenFile& file, int readers, bool byName);

  std::unique_ptr<std::uint8_t[]> bytes_;
  std::size_t size_;
};

}  // namespace morvane
