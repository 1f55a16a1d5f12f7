#include "dwg/shape_file.h"

#include <algorithm>
#include <string_view>

namespace morvane {

namespace {

constexpr std::string_view kSignature = "AutoCAD-86 shapes ";
constexpr std::uint8_t kEndOfText = 0x1a;
// The signature's version, CR LF and the end-of-text byte lie within this many bytes.
constexpr std::size_t kLongestHead = 40;

std::uint16_t u16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

}  // namespace

std::optional<ShapeNames> readShapeNames(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kSignature.size() || !std::equal(kSignature.begin(), kSignature.end(), bytes.begin()))
    return std::nullopt;
  const auto head = bytes.first(std::min(bytes.size(), kLongestHead));
  const auto endOfText = std::find(head.begin(), head.end(), kEndOfText);
  if (endOfText == head.end()) return std::nullopt;
  std::size_t at = static_cast<std::size_t>(endOfText - bytes.begin()) + 1;
  if (bytes.size() - at < 6) return std::nullopt;
  const std::size_t count = u16(bytes, at + 4);
  at += 6;
  if ((bytes.size() - at) / 4 < count) return std::nullopt;
  std::size_t definition = at + 4 * count;
  ShapeNames names;
  for (std::size_t i = 0; i < count; ++i, at += 4) {
    const std::uint16_t number = u16(bytes, at);
    const std::size_t length = u16(bytes, at + 2);
    if (bytes.size() - definition < length) return std::nullopt;
    const auto body = bytes.subspan(definition, length);
    const auto nameEnd = std::find(body.begin(), body.end(), std::uint8_t{0});
    names.emplace(number, std::string(body.begin(), nameEnd));
    definition += length;
  }
  return names;
}

}  // namespace morvane
