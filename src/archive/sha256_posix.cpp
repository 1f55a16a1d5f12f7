#include <nettle/sha2.h>

#include "archive/sha256.h"

namespace morvane {

// Nettle's SHA-256, which uses the processor's SHA instructions where it has them; it takes
// nothing at the program's start, where linking libcrypto costs every run a tenth of a
// millisecond.
std::array<std::uint8_t, 32> sha256Digest(std::span<const std::uint8_t> bytes) {
  sha256_ctx context;
  sha256_init(&context);
  sha256_update(&context, bytes.size(), bytes.data());
  std::array<std::uint8_t, 32> digest;
  sha256_digest(&context, digest.size(), digest.data());
  return digest;
}

}  // namespace morvane
