// CodePage: the DOS or Windows code page that a drawing's texts were written in, and how they
// are written in a Release 12 DXF, whose $DWGCODEPAGE is ANSI_1252: every character that
// Windows-1252 holds as its byte, every other one as \U+XXXX, the escape that Release 12
// readers decode. The conversion tables are the system's (on POSIX the C library's iconv, taken
// when the programs are built; MultiByteToWideChar on Windows), read once per code page.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace morvane {

// The characters that the bytes 128 to 255 of a code page stand for, nothing for a byte that the
// code page leaves undefined.
using HighCharacters = std::array<std::optional<char32_t>, 128>;

// The system's part (code_page_posix.cpp, code_page_win.cpp): the high characters of code page
// `number`. Throws std::runtime_error when the system cannot convert from it.
HighCharacters highCharacters(int number);

class CodePage {
 public:
  // The code pages that --codepage offers: the DOS ones of the machines that drew such drawings,
  // and Windows-1252 itself.
  static constexpr std::array<int, 8> kNumbers = {437, 850, 852, 860, 863, 865, 866, 1252};

  // Code page `number`, its table made on first use. Throws std::invalid_argument for a number
  // not in kNumbers, std::runtime_error when the C library cannot convert from or to it.
  static const CodePage& require(int number);

  int number() const { return number_; }

  // `text` as the DXF holds it: `text` itself when it holds no byte above 127 and no "\U+",
  // else its transcoding, kept in `scratch`. A backslash before "U+" is written \U+005C, so
  // that a reader does not take the drawing's own text for an escape; a byte that the code
  // page leaves undefined stands for the character of its own number (U+0080 to U+00FF).
  // Adds to `highBytes` the bytes of `text` above 127 that the DXF holds as bytes above 127 or
  // as escapes: highBytes() of the transcoding.
  std::string_view transcode(std::string_view text, std::string& scratch, std::int64_t& highBytes) const;

  // How many bytes above 127 of the drawing a transcoded text stands for: its bytes above 127
  // and its escapes of characters above U+007F.
  static std::int64_t highBytes(std::string_view transcoded);

 private:
  explicit CodePage(int number);

  int number_;
  // What each byte from 128 to 255 becomes.
  std::array<std::string, 128> high_;
};

}  // namespace morvane
