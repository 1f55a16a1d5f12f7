#include "dxf/number_format.h"

#include <charconv>
#include <cmath>

namespace morvane {

namespace {

void appendPadded(std::string& out, const char* first, const char* last, int width) {
  const int length = static_cast<int>(last - first);
  if (width > length) out.append(static_cast<std::size_t>(width - length), ' ');
  out.append(first, last);
}

}  // namespace

void appendInteger(std::string& out, long long value, int width) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  appendPadded(out, digits, result.ptr, width);
}

void appendFixed(std::string& out, double value, int precision, int width) {
  char digits[400];  // DBL_MAX in fixed notation has 309 digits before the point
  const char* last;
  if (std::isnan(value)) {
    last = std::signbit(value) ? "-nan" : "nan";
    const char* first = last;
    while (*last) ++last;
    appendPadded(out, first, last, width);
    return;
  }
  last = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, precision).ptr;
  appendPadded(out, digits, last, width);
}

void appendHex(std::string& out, unsigned long long value) {
  char digits[20];
  const auto result = std::to_chars(digits, digits + sizeof digits, value, 16);
  out.append(digits, result.ptr);
}

}  // namespace morvane
