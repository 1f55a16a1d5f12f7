#include <io.h>

#include "platform/file_truncation.h"

namespace morvane {

bool truncateFile(std::FILE* file, std::uint64_t size) {
  return _chsize_s(_fileno(file), static_cast<long long>(size)) == 0;
}

}  // namespace morvane
