#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <stdexcept>

#include "convert/sha256.h"

namespace morvane {

std::array<std::uint8_t, 32> sha256Digest(std::span<const std::uint8_t> bytes) {
  std::array<std::uint8_t, 32> digest;
  unsigned int length = 0;
  // The digest is libcrypto's own: the system's OpenSSL configuration, which may name modules to
  // load at run time, is not read (the programs are linked static, without a dynamic loader).
  static const bool initialised = OPENSSL_init_crypto(OPENSSL_INIT_NO_LOAD_CONFIG, nullptr) == 1;
  if (!initialised || EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1 ||
      length != digest.size())
    throw std::runtime_error("the SHA-256 digest could not be computed");
  return digest;
}

}  // namespace morvane
