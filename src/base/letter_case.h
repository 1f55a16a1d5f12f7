// Texts compared without the case of their letters, as a file system that ignores case compares
// names, and as the programs take the extension ".dwg" and typed names. The letters are ASCII's
// (the programs keep the C library's "C" locale).
#pragma once

#include <algorithm>
#include <cctype>
#include <string_view>

namespace morvane {

inline bool sameLetter(char a, char b) {
  return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

inline bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), sameLetter);
}

inline bool endsWithIgnoringCase(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && equalsIgnoringCase(text.substr(text.size() - end.size()), end);
}

}  // namespace morvane
