#include "platform/gathered_write.h"

namespace morvane {

// The C runtime writes each piece in one call.
std::size_t writeGathered(std::FILE* file, std::span<const std::string_view> pieces) {
  std::size_t written = 0;
  for (const std::string_view piece : pieces) {
    const std::size_t done = std::fwrite(piece.data(), 1, piece.size(), file);
    written += done;
    if (done != piece.size()) break;
  }
  return std::fflush(file) == 0 ? written : 0;
}

}  // namespace morvane
