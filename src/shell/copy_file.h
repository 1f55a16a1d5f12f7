// Copy file: copies the bytes of one file to a new file or into a directory, asking before it
// replaces a file. The destination is written under a temporary name in its own directory and
// renamed at the end, so it is never left half-written; the source is only read.
#pragma once

#include <cstdint>
#include <string>

#include "platform/console.h"

namespace morvane {

// The outcome of a copy: the bytes copied, or what went wrong in plain words.
struct CopyOutcome {
  bool copied = false;
  std::uint64_t bytes = 0;
  std::string failure;
};

// The system's part (copy_file_posix.cpp, copy_file_win.cpp).
// Copies `source` to the file `target`, replacing it if it exists; a character device or a FIFO
// under the name is written into instead, and any other file that is no regular file refused.
CopyOutcome copyBytes(const std::string& source, const std::string& target);
// Whether `path` is an ordinary file that the user may read.
bool isReadableFile(const std::string& path);
// Why a copy of `source` onto the existing `target` cannot be made, or "" when it can.
std::string refusal(const std::string& source, const std::string& target);

// The screen: asks for the source and the destination, copies, reports, waits for a key.
void copyFile(Console& console);

}  // namespace morvane
