// CodePage: the DOS or Windows code page that a drawing's texts were written in, and how they
// are written in a Release 12 DXF, whose $DWGCODEPAGE names the Windows code page of its bytes
// (ANSI_1251): every character that this code page holds as its byte, every other one as
// \U+XXXX, the escape that Release 12 readers decode. The conversion tables are the system's
// (on POSIX the C library's iconv, taken when the programs are built; MultiByteToWideChar on
// Windows), each made on its first use.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <mutex>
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
  // and the Windows ones, in which a Release 12 DXF is written.
  static constexpr std::array<int, 14> kNumbers = {437, 737, 850,  852,  857,  860,  863,
                                                   865, 866, 1250, 1251, 1252, 1253, 1254};
  // The Windows code pages of a Release 12 DXF ($DWGCODEPAGE ANSI_1250 to ANSI_1254).
  static constexpr std::array<int, 5> kDxfNumbers = {1250, 1251, 1252, 1253, 1254};

  // The Windows code page that holds the characters of code page `number`: 1250 for Central
  // European 852, 1251 for Cyrillic 866, 1253 for Greek 737, 1254 for Turkish 857, a Windows
  // code page itself, and 1252 for the Western ones (437, 850, 860, 863, 865).
  static int dxfNumberFor(int number);

  // The texts of code page `number` as a DXF in code page `dxfNumber` holds them. Throws
  // std::invalid_argument for a number not in kNumbers or a DXF number not in kDxfNumbers.
  static const CodePage& require(int number, int dxfNumber);

  int number() const { return number_; }
  int dxfNumber() const { return dxfNumber_; }

  // `text` as the DXF holds it: `text` itself when it holds no byte above 127, no control byte,
  // no caret and no "\U+", else its transcoding, kept in `scratch`. A backslash before "U+" is
  // written \U+005C, so that a reader does not take the drawing's own text for an escape; a byte
  // that the code page leaves undefined stands for the character of its own number (U+0080 to
  // U+00FF). A control byte is written in the caret form of later DXF releases ("^J" for a line
  // feed), which keeps the DXF's lines paired, and a caret as "^ ", so that no text of the
  // drawing reads as such a form.
  // Adds to `highBytes` the bytes of `text` above 127 that the DXF holds as bytes above 127 or
  // as escapes: highBytes() of the transcoding. The first text that is not plain makes the
  // table of the two code pages, once, whatever thread meets it (a drawing whose texts are all
  // plain needs none); it throws std::runtime_error when the system cannot convert from or to
  // one of them.
  std::string_view transcode(std::string_view text, std::string& scratch, std::int64_t& highBytes) const {
    return isPlain(text) ? text : transcoded(text, scratch, highBytes);
  }

  // How many bytes above 127 of the drawing a transcoded text stands for: its bytes above 127
  // and its escapes of characters above U+007F.
  static std::int64_t highBytes(std::string_view transcoded);

 private:
  CodePage(int number, int dxfNumber);

  // Whether `text` holds no byte above 127, no control byte, no backslash and no caret: most
  // texts, which the DXF holds as they stand. Eight bytes at a time, the last eight (or, for a
  // text of four to seven, two runs of four) overlapping those before; a text of three bytes
  // or fewer one at a time.
  static bool isPlain(std::string_view text) {
    const char* const bytes = text.data();
    const std::size_t size = text.size();
    if (size >= 8) {
      for (std::size_t i = 0; i + 8 < size; i += 8)
        if (!plainWord<std::uint64_t>(bytes + i)) return false;
      return plainWord<std::uint64_t>(bytes + size - 8);
    }
    if (size >= 4) return plainWord<std::uint32_t>(bytes) && plainWord<std::uint32_t>(bytes + size - 4);
    for (std::size_t i = 0; i < size; ++i) {
      const auto byte = static_cast<unsigned char>(bytes[i]);
      if (byte >= 128 || byte < 32 || byte == '\\' || byte == '^') return false;
    }
    return true;
  }
  // isPlain for the word at `bytes`: a word has such a byte where its own high bit is set, where
  // it less 32 sets the high bit that the byte lacks, or where its exclusive or with backslashes
  // or carets has a zero byte.
  template <typename Word>
  static bool plainWord(const char* bytes) {
    constexpr Word kOnes = static_cast<Word>(~Word{0}) / 0xff, kHighBits = kOnes * 0x80;
    Word word;
    std::memcpy(&word, bytes, sizeof word);
    const Word backslashes = word ^ (kOnes * '\\'), carets = word ^ (kOnes * '^');
    const Word found =
        word | ((word - kOnes * 32) & ~word) | ((backslashes - kOnes) & ~backslashes) | ((carets - kOnes) & ~carets);
    return (found & kHighBits) == 0;
  }
  // transcode() for a text that is not plain.
  std::string_view transcoded(std::string_view text, std::string& scratch, std::int64_t& highBytes) const;

  // What each byte from 128 to 255 becomes, made at the first text that is not plain.
  const std::array<std::string, 128>& high() const;

  int number_;
  int dxfNumber_;
  mutable std::once_flag highMade_;
  mutable std::array<std::string, 128> high_;
};

}  // namespace morvane
