// Several pieces of bytes written to a file in as few system calls as the system allows: each
// write of a file costs the system a fixed share (the file's times, its journal), and a large
// DXF file is written in hundreds of pieces. The system's parts are in gathered_write_posix.cpp
// and gathered_write_win.cpp.
#pragma once

#include <cstddef>
#include <cstdio>
#include <span>
#include <string_view>

namespace morvane {

// Writes what `file` holds in its buffer, then `pieces` one after another; gives how many bytes
// of the pieces were written, fewer where a write failed (errno set).
std::size_t writeGathered(std::FILE* file, std::span<const std::string_view> pieces);

}  // namespace morvane
