#include "base/format_conversion.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace morvane {

namespace {

std::size_t widthRoom(int width) { return static_cast<std::size_t>(std::max(width, 0)); }

}  // namespace

std::size_t FormatConversion::room() const {
  switch (type) {
    case 'f':
      return widthRoom(width) + fixedRoom(precision);
    case 's':
      return widthRoom(width);
    default:
      return widthRoom(width) + 24;  // a sign and the 20 digits of a 64-bit value
  }
}

char* FormatConversion::write(char* out, long long value) const {
  const bool negative = type == 'd' && value < 0;
  unsigned long long magnitude = static_cast<unsigned long long>(value);
  if (type == 'x' && !isLong) magnitude = static_cast<std::uint32_t>(value);
  if (negative) magnitude = 0ull - magnitude;
  // The sign and the digits, gathered first: the padding before them depends on their length.
  char text[24] = {'-'};
  char* const digits = text + negative;
  char* const end = type == 'x' ? std::to_chars(digits, text + sizeof text, magnitude, 16).ptr
                                : std::to_chars(digits, text + sizeof text, magnitude).ptr;
  const std::size_t length = static_cast<std::size_t>(end - text);
  const std::size_t pad = width > static_cast<int>(length) ? static_cast<std::size_t>(width) - length : 0;
  if (zeroPad) {
    // "%02d": the sign, then zeros up to the width, then the digits.
    if (negative) *out++ = '-';
    std::memset(out, '0', pad);
    out += pad;
    const std::size_t digitCount = static_cast<std::size_t>(end - digits);
    std::memcpy(out, digits, digitCount);
    return out + digitCount;
  }
  // The room holds the width and 24 bytes: the blanks and the text go as whole blocks.
  static constexpr char kBlanks[] = "                ";
  if (pad <= 16)
    std::memcpy(out, kBlanks, 16);
  else
    std::memset(out, ' ', pad);
  std::memcpy(out + pad, text, sizeof text);
  return out + pad + length;
}

char* padLeft(char* first, std::size_t length, int width) {
  if (width <= static_cast<int>(length)) return first + length;
  const std::size_t pad = static_cast<std::size_t>(width) - length;
  std::memmove(first + pad, first, length);
  std::memset(first, ' ', pad);
  return first + width;
}

char* copyAnyText(char* out, std::string_view text, bool crlf) {
  if (crlf) {
    // Most texts hold no newline: counted without a store, then copied in one block.
    std::size_t newlines = 0;
    for (const char c : text) newlines += c == '\n';
    if (newlines != 0) {
      for (const char c : text) {
        *out = '\r';
        out += c == '\n';
        *out++ = c;
      }
      return out;
    }
  }
  if (!text.empty()) std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

}  // namespace morvane
