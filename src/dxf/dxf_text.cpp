#include "dxf/dxf_text.h"

#include <charconv>
#include <map>
#include <mutex>
#include <utility>

#include "base/utf8_text.h"
#include "platform/code_page.h"

namespace morvane {

namespace {

// The characters of code page `number`'s bytes 128 to 255, each table made on its first use.
const HighCharacters& charactersOf(int number) {
  static std::mutex mutex;
  static std::map<int, HighCharacters> tables;
  const std::lock_guard lock(mutex);
  const auto found = tables.find(number);
  if (found != tables.end()) return found->second;
  return tables.emplace(number, highCharacters(number)).first->second;
}

// The Windows code page that `dwgCodePage` names ("ANSI_1251"), or 0 when it names none of the
// Release 12 level's.
int dxfNumberOf(std::string_view dwgCodePage) {
  if (!dwgCodePage.starts_with("ANSI_")) return 0;
  int number = 0;
  const std::string_view digits = dwgCodePage.substr(5);
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (error != std::errc() || end != digits.data() + digits.size()) return 0;
  for (const int each : CodePage::kDxfNumbers)
    if (each == number) return number;
  return 0;
}

// The character of a \U+XXXX escape at the start of `text`, or 0 when none stands there (or
// it names a surrogate, which no character is).
char32_t escapedCharacter(std::string_view text) {
  if (text.size() < 7 || !text.starts_with("\\U+")) return 0;
  unsigned value = 0;
  for (const char digit : text.substr(3, 4)) {
    const int nibble = digit >= '0' && digit <= '9'   ? digit - '0'
                       : digit >= 'A' && digit <= 'F' ? digit - 'A' + 10
                       : digit >= 'a' && digit <= 'f' ? digit - 'a' + 10
                                                      : -1;
    if (nibble < 0) return 0;
    value = value << 4 | static_cast<unsigned>(nibble);
  }
  if (value == 0 || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  return value;
}

// The sign that the control code at the start of `text` stands for, and the code's length; none
// when no such code stands there.
std::pair<std::string_view, std::size_t> controlCode(std::string_view text) {
  if (!text.starts_with("%%") || text.size() < 3) return {{}, 0};
  switch (text[2]) {
    case 'd':
    case 'D':
      return {"\u00b0", 3};
    case 'p':
    case 'P':
      return {"\u00b1", 3};
    case 'c':
    case 'C':
      return {"\u00d8", 3};
    case '%':
      return {"%", 3};
  }
  const std::string_view number = text.substr(2, 3);
  if (number == "127") return {"\u00b0", 5};
  if (number == "128") return {"\u00b1", 5};
  if (number == "129") return {"\u00d8", 5};
  return {{}, 0};
}

}  // namespace

std::string utf8FromDxfText(std::string_view bytes, std::string_view dwgCodePage, int textCodePage) {
  const std::string text = utf8FromDxf(bytes, dwgCodePage, textCodePage);
  if (text.find("%%") == std::string::npos) return text;
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto [sign, length] = controlCode(std::string_view(text).substr(i));
    if (length == 0) {
      out += text[i];
      continue;
    }
    out += sign;
    i += length - 1;
  }
  return out;
}

std::string utf8FromDxf(std::string_view bytes, std::string_view dwgCodePage, int textCodePage) {
  const int dxfNumber = dxfNumberOf(dwgCodePage);
  const HighCharacters& characters = charactersOf(dxfNumber != 0 ? dxfNumber : textCodePage);
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (dxfNumber != 0) {
      if (const char32_t escaped = escapedCharacter(bytes.substr(i))) {
        appendUtf8(out, escaped);
        i += 6;
        continue;
      }
      // The caret form of a control byte ("^J") and of a caret ("^ ").
      const char next = i + 1 < bytes.size() ? bytes[i + 1] : '\0';
      if (bytes[i] == '^' && (next == ' ' || (next >= 'A' && next <= '_'))) {
        out += next == ' ' ? '^' : static_cast<char>(next - 64);
        ++i;
        continue;
      }
    }
    const auto code = static_cast<unsigned char>(bytes[i]);
    appendUtf8(out, code < 0x80 ? char32_t{code} : characters[code - 0x80].value_or(char32_t{code}));
  }
  return out;
}

}  // namespace morvane
