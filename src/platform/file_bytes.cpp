#include "platform/file_bytes.h"

#include <algorithm>

namespace morvane {

FileBytes::FileBytes(const std::vector<std::uint8_t>& bytes)
    : bytes_(std::make_unique_for_overwrite<std::uint8_t[]>(bytes.size())), size_(bytes.size()) {
  std::copy(bytes.begin(), bytes.end(), bytes_.get());
}

FileBytes::FileBytes(std::unique_ptr<std::uint8_t[]> bytes, std::size_t size) : bytes_(std::move(bytes)), size_(size) {}

}  // namespace morvane
