// Cutting an open file back to a length, as a writer of whole lines does when a line could not
// be written whole. The system's part is in file_truncation_posix.cpp.
#pragma once

#include <cstdint>
#include <cstdio>

namespace morvane {

// Cuts the open `file` back to its first `size` bytes; false when the system cannot.
bool truncateFile(std::FILE* file, std::uint64_t size);

}  // namespace morvane
