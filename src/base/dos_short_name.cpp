#include "base/dos_short_name.h"

#include <cctype>
#include <set>
#include <string_view>

namespace morvane {

namespace {

// A character of a short name: a letter in capitals, a digit or a sign that DOS allows; any other
// byte is "_".
char shortNameCharacter(char c) {
  constexpr std::string_view kAllowedSigns = "!#$%&'()-@^_`{}~";
  const auto byte = static_cast<unsigned char>(c);
  if (byte < 0x80 && std::isalnum(byte)) return static_cast<char>(std::toupper(byte));
  return kAllowedSigns.find(c) != std::string_view::npos ? c : '_';
}

std::string inCapitals(const std::string& name) {
  std::string upper;
  for (const char c : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

}  // namespace

std::vector<std::string> dosShortNames(const std::vector<std::string>& names, std::size_t column) {
  std::set<std::string> taken;
  for (const std::string& name : names)
    if (name.size() <= column) taken.insert(inCapitals(name));
  std::vector<std::string> shown;
  shown.reserve(names.size());
  for (const std::string& name : names) {
    if (name.size() <= column) {
      shown.push_back(name);
      continue;
    }
    const std::size_t dot = name.rfind('.');
    const bool hasExtension = dot != std::string::npos && dot > 0 && dot + 1 < name.size();
    std::string stem, extension;
    for (std::size_t i = 0; i < (hasExtension ? dot : name.size()); ++i)
      if (name[i] != ' ' && name[i] != '.') stem += shortNameCharacter(name[i]);
    if (hasExtension)
      for (std::size_t i = dot + 1; i < name.size() && extension.size() < 3; ++i)
        if (name[i] != ' ') extension += shortNameCharacter(name[i]);
    for (int number = 1;; ++number) {
      const std::string tail = "~" + std::to_string(number);
      std::string candidate = stem.substr(0, 8 - tail.size()) + tail + (extension.empty() ? "" : "." + extension);
      if (taken.insert(candidate).second) {
        shown.push_back(std::move(candidate));
        break;
      }
    }
  }
  return shown;
}

}  // namespace morvane
