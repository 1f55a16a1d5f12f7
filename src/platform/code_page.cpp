#include "platform/code_page.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

namespace morvane {

namespace {

constexpr char kEscape[] = "\\U+";

// The byte of each character that Windows-1252 holds above ASCII.
const std::map<char32_t, unsigned char>& windows1252Bytes() {
  static const std::map<char32_t, unsigned char> bytes = [] {
    std::map<char32_t, unsigned char> table;
    const HighCharacters characters = highCharacters(1252);
    for (int byte = 128; byte < 256; ++byte)
      if (const auto character = characters[static_cast<std::size_t>(byte - 128)])
        table.emplace(*character, static_cast<unsigned char>(byte));
    return table;
  }();
  return bytes;
}

std::string escaped(char32_t character) {
  char text[16];
  std::snprintf(text, sizeof text, "%s%04X", kEscape, static_cast<unsigned>(character));
  return text;
}

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

}  // namespace

CodePage::CodePage(int number) : number_(number) {
  const std::map<char32_t, unsigned char>& target = windows1252Bytes();
  const HighCharacters characters = highCharacters(number);
  for (int byte = 128; byte < 256; ++byte) {
    const char32_t character = characters[static_cast<std::size_t>(byte - 128)].value_or(static_cast<char32_t>(byte));
    std::string& out = high_[static_cast<std::size_t>(byte - 128)];
    if (character < 128)
      out.assign(1, static_cast<char>(character));
    else if (const auto found = target.find(character); found != target.end())
      out.assign(1, static_cast<char>(found->second));
    else
      out = escaped(character);
  }
}

const CodePage& CodePage::require(int number) {
  const auto index = std::find(kNumbers.begin(), kNumbers.end(), number);
  if (index == kNumbers.end()) throw std::invalid_argument("no code page " + std::to_string(number));
  // Every table is made at the first call, once, whatever thread makes it.
  static const std::vector<std::unique_ptr<const CodePage>> pages = [] {
    std::vector<std::unique_ptr<const CodePage>> made;
    for (const int each : kNumbers) made.emplace_back(new CodePage(each));
    return made;
  }();
  return *pages[static_cast<std::size_t>(index - kNumbers.begin())];
}

std::string_view CodePage::transcode(std::string_view text, std::string& scratch) const {
  const auto needsWork = [&](std::size_t i) {
    return static_cast<unsigned char>(text[i]) >= 128 || (text[i] == '\\' && text.substr(i, 3) == kEscape);
  };
  std::size_t i = 0;
  while (i < text.size() && !needsWork(i)) ++i;
  if (i == text.size()) return text;
  scratch.assign(text.substr(0, i));
  for (; i < text.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    if (byte >= 128)
      scratch += high_[byte - 128];
    else if (text.substr(i, 3) == kEscape)
      scratch += escaped(U'\\');
    else
      scratch += static_cast<char>(byte);
  }
  return scratch;
}

std::int64_t CodePage::highBytes(std::string_view transcoded) {
  std::int64_t count = 0;
  for (std::size_t i = 0; i < transcoded.size(); ++i) {
    if (static_cast<unsigned char>(transcoded[i]) >= 128) {
      ++count;
      continue;
    }
    // An escape stands for a byte above 127 unless it is \U+005C, the drawing's own backslash.
    const std::string_view escape = transcoded.substr(i, 7);
    if (escape.size() == 7 && escape.starts_with(kEscape) &&
        std::all_of(escape.begin() + 3, escape.end(), isHexDigit) &&
        std::stoi(std::string(escape.substr(3)), nullptr, 16) >= 128) {
      ++count;
      i += 6;
    }
  }
  return count;
}

}  // namespace morvane
