#include "dwg/drawing_header.h"

#include <cstring>

namespace morvane {

std::string_view DrawingHeader::versionText() const {
  const std::string_view block(reinterpret_cast<const char*>(bytes_.data()), kVersionBlockSize);
  return block.substr(0, block.find('\0'));
}

double DrawingHeader::f64(std::size_t at) const {
  std::uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = bits << 8 | bytes_[at + i];
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace morvane
