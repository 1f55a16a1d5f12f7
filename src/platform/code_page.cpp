#include "platform/code_page.h"

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

namespace morvane {

namespace {

constexpr char kEscape[] = "\\U+";

// The characters that a code page holds above ASCII, each with its byte, in the order of the
// characters.
using CharacterBytes = std::vector<std::pair<char32_t, unsigned char>>;

CharacterBytes bytesOf(int number) {
  CharacterBytes table;
  const HighCharacters characters = highCharacters(number);
  for (int byte = 128; byte < 256; ++byte)
    if (const auto character = characters[static_cast<std::size_t>(byte - 128)])
      table.emplace_back(*character, static_cast<unsigned char>(byte));
  std::sort(table.begin(), table.end());
  return table;
}

// Where `number` stands in `numbers`; throws std::invalid_argument, naming it with `prefix`, when
// it stands nowhere.
template <std::size_t N>
std::size_t indexOf(const std::array<int, N>& numbers, int number, const char* prefix) {
  const auto index = std::find(numbers.begin(), numbers.end(), number);
  if (index == numbers.end()) throw std::invalid_argument(prefix + std::to_string(number));
  return static_cast<std::size_t>(index - numbers.begin());
}

// "\U+" and the character's number in upper-case hexadecimal, four digits at least.
std::string escaped(char32_t character) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  int digits = 4;
  while (digits < 8 && character >> (4 * digits) != 0) ++digits;
  std::string text = kEscape;
  for (int digit = digits - 1; digit >= 0; --digit) text += kDigits[(character >> (4 * digit)) & 0xF];
  return text;
}

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

}  // namespace

CodePage::CodePage(int number, int dxfNumber) : number_(number), dxfNumber_(dxfNumber) {}

const std::array<std::string, 128>& CodePage::high() const {
  std::call_once(highMade_, [this] {
    const CharacterBytes target = bytesOf(dxfNumber_);
    const HighCharacters characters = highCharacters(number_);
    for (int byte = 128; byte < 256; ++byte) {
      const char32_t character = characters[static_cast<std::size_t>(byte - 128)].value_or(static_cast<char32_t>(byte));
      std::string& out = high_[static_cast<std::size_t>(byte - 128)];
      if (character < 128)
        out.assign(1, static_cast<char>(character));
      else if (const auto found =
                   std::lower_bound(target.begin(), target.end(), character,
                                    [](const auto& entry, char32_t wanted) { return entry.first < wanted; });
               found != target.end() && found->first == character)
        out.assign(1, static_cast<char>(found->second));
      else
        out = escaped(character);
    }
  });
  return high_;
}

int CodePage::dxfNumberFor(int number) {
  switch (number) {
    case 852:
      return 1250;
    case 866:
      return 1251;
    case 737:
      return 1253;
    case 857:
      return 1254;
    default:
      return std::find(kDxfNumbers.begin(), kDxfNumbers.end(), number) != kDxfNumbers.end() ? number : 1252;
  }
}

const CodePage& CodePage::require(int number, int dxfNumber) {
  const std::size_t at = indexOf(kNumbers, number, "no code page ") * kDxfNumbers.size() +
                         indexOf(kDxfNumbers, dxfNumber, "no DXF code page ANSI_");
  // Each pair is made at its first call, once, whatever thread makes it: a run needs one. The
  // pairs made serve until the process ends, which does not take them apart.
  static std::array<std::once_flag, kNumbers.size() * kDxfNumbers.size()> made;
  static std::array<const CodePage*, kNumbers.size() * kDxfNumbers.size()> pages;
  std::call_once(made[at], [&] { pages[at] = new CodePage(number, dxfNumber); });
  return *pages[at];
}

std::string_view CodePage::transcoded(std::string_view text, std::string& scratch, std::int64_t& highBytes) const {
  const auto needsWork = [&](std::size_t i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    return byte >= 128 || byte < 32 || byte == '^' || (byte == '\\' && text.substr(i, 3) == kEscape);
  };
  std::size_t i = 0;
  while (i < text.size() && !needsWork(i)) ++i;
  if (i == text.size()) return text;
  scratch.assign(text.substr(0, i));
  const std::array<std::string, 128>& high = this->high();
  for (; i < text.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    if (byte >= 128) {
      const std::string& out = high[byte - 128];
      scratch += out;
      // What becomes a character of ASCII is no byte above 127 in the DXF.
      highBytes += out.size() != 1 || static_cast<unsigned char>(out[0]) >= 128;
    } else if (byte < 32) {
      scratch += '^';
      scratch += static_cast<char>(byte + 64);
    } else if (byte == '^') {
      scratch += "^ ";
    } else if (text.substr(i, 3) == kEscape) {
      scratch += escaped(U'\\');
    } else {
      scratch += static_cast<char>(byte);
    }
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
