// SHA-256 digests of files' bytes, as the manifest and the catalogue identify drawings and DXF
// files by them. Nettle computes them on POSIX, the system's CNG (bcrypt.dll) on Windows.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace morvane {

// The SHA-256 of `bytes` in 64 lower-case hexadecimal digits. Throws std::runtime_error when the
// library cannot compute it.
std::string sha256Hex(std::span<const std::uint8_t> bytes);
std::string sha256Hex(std::string_view bytes);

// The system's part (sha256_posix.cpp, sha256_win.cpp): the digest's 32 bytes. Throws
// std::runtime_error when the library cannot compute it.
std::array<std::uint8_t, 32> sha256Digest(std::span<const std::uint8_t> bytes);

}  // namespace morvane
