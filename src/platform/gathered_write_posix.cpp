#include <limits.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/gathered_write.h"

namespace morvane {

std::size_t writeGathered(std::FILE* file, std::span<const std::string_view> pieces) {
  if (std::fflush(file) != 0) return 0;
  std::vector<iovec> rest;
  for (const std::string_view piece : pieces)
    if (!piece.empty()) rest.push_back({const_cast<char*>(piece.data()), piece.size()});
  std::size_t written = 0;
  for (std::size_t first = 0; first < rest.size();) {
    const int count = static_cast<int>(std::min<std::size_t>(rest.size() - first, IOV_MAX));
    const ssize_t done = ::writev(::fileno(file), rest.data() + first, count);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return written;
    written += static_cast<std::size_t>(done);
    // Past the pieces written whole, into the one written in part.
    for (std::size_t left = static_cast<std::size_t>(done); left > 0;) {
      iovec& piece = rest[first];
      const std::size_t taken = std::min(left, piece.iov_len);
      piece.iov_base = static_cast<char*>(piece.iov_base) + taken;
      piece.iov_len -= taken;
      left -= taken;
      if (piece.iov_len == 0) ++first;
    }
  }
  return written;
}

}  // namespace morvane
