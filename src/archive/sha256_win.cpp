#include <windows.h>
// After windows.h, which it needs.
#include <bcrypt.h>

#include <algorithm>
#include <stdexcept>

#include "archive/sha256.h"

namespace morvane {

namespace {

// The SHA-256 provider, opened once for the whole process, whatever thread asks first.
BCRYPT_ALG_HANDLE sha256Provider() {
  static const BCRYPT_ALG_HANDLE provider = [] {
    BCRYPT_ALG_HANDLE opened = nullptr;
    return BCryptOpenAlgorithmProvider(&opened, BCRYPT_SHA256_ALGORITHM, nullptr, 0) == 0 ? opened : nullptr;
  }();
  return provider;
}

}  // namespace

// BCryptHashData takes at most 4 GiB in one call: larger inputs are hashed in parts.
std::array<std::uint8_t, 32> sha256Digest(std::span<const std::uint8_t> bytes) {
  std::array<std::uint8_t, 32> digest;
  BCRYPT_HASH_HANDLE hash = nullptr;
  const BCRYPT_ALG_HANDLE provider = sha256Provider();
  bool done = provider && BCryptCreateHash(provider, &hash, nullptr, 0, nullptr, 0, 0) == 0;
  for (std::size_t at = 0; done && at < bytes.size();) {
    const ULONG part = static_cast<ULONG>(std::min<std::size_t>(bytes.size() - at, 1u << 30));
    done = BCryptHashData(hash, const_cast<PUCHAR>(bytes.data() + at), part, 0) == 0;
    at += part;
  }
  done = done && BCryptFinishHash(hash, digest.data(), static_cast<ULONG>(digest.size()), 0) == 0;
  if (hash) BCryptDestroyHash(hash);
  if (!done) throw std::runtime_error("the SHA-256 digest could not be computed");
  return digest;
}

}  // namespace morvane
