// SHA-256 digests of files' bytes, as the manifest and the catalogue identify drawings and DXF
// files by them. OpenSSL's libcrypto computes them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace morvane {

// The SHA-256 of `bytes` in 64 lower-case hexadecimal digits. Throws std::runtime_error when the
// library cannot compute it.
std::string sha256Hex(std::span<const std::uint8_t> bytes);
std::string sha256Hex(std::string_view bytes);

}  // namespace morvane
