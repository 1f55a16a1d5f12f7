#include <unistd.h>

#include "platform/file_truncation.h"

namespace morvane {

bool truncateFile(std::FILE* file, std::uint64_t size) {
  return ::ftruncate(::fileno(file), static_cast<off_t>(size)) == 0;
}

}  // namespace morvane
