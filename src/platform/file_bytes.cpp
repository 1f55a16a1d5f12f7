#include "platform/file_bytes.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace morvane {

FileBytes::FileBytes(std::span<const std::uint8_t> bytes)
    : bytes_(std::make_unique_for_overwrite<std::uint8_t[]>(bytes.size())), size_(bytes.size()) {
  std::copy(bytes.begin(), bytes.end(), bytes_.get());
}

FileBytes::FileBytes(std::unique_ptr<std::uint8_t[]> bytes, std::size_t size) : bytes_(std::move(bytes)), size_(size) {}

FileBytes::Loaded FileBytes::loadStandardInput() {
  std::vector<std::uint8_t> bytes;
  std::uint8_t block[1 << 16];
  for (;;) {
    const std::size_t count = std::fread(block, 1, sizeof block, stdin);
    bytes.insert(bytes.end(), block, block + count);
    if (bytes.size() > kLargestFile)
      return {nullptr, Loaded::Problem::tooLarge, "it is larger than the 4 GiB that a drawing's offsets can address"};
    if (count == sizeof block) continue;
    if (std::ferror(stdin)) return {nullptr, Loaded::Problem::cannotRead, std::strerror(errno)};
    return {std::make_shared<const FileBytes>(bytes), Loaded::Problem::none, ""};
  }
}

}  // namespace morvane
