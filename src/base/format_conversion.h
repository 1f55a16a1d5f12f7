// FormatConversion: one conversion of a format text ("%6d", "%lf", "%.1lf", "%13s", "%02d",
// "%lx"), parsed from its text and written with exactly the bytes of C's printf; and
// scanFormat, which walks a format text's literal parts and conversions. The parse is constexpr:
// the same code checks the program's format texts when it compiles (see format_text.h).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <type_traits>

#include "base/number_format.h"

namespace morvane {

// What a conversion takes: %d and %x an integer, %f a real, %s a text.
enum class ValueKind : std::uint8_t { integer = 1, real = 2, text = 3 };

struct FormatConversion {
  char type = 0;  // 'd', 'x', 'f' or 's'
  bool zeroPad = false;
  bool isLong = false;
  int width = 0;
  int precision = 6;  // the decimals of %f

  constexpr ValueKind kind() const {
    switch (type) {
      case 'f':
        return ValueKind::real;
      case 's':
        return ValueKind::text;
      default:
        return ValueKind::integer;
    }
  }
  // The most bytes that a write puts out, for any value; a text adds twice its own length.
  std::size_t room() const;

  // Each writes the value at `out`, which has room() bytes (and twice the text's length), and
  // gives the end of what it wrote.
  char* write(char* out, long long value) const;
  char* write(char* out, double value) const;
  // With `crlf`, every "\n" of the text is written as CR LF.
  char* write(char* out, std::string_view text, bool crlf) const;
};

// Copies `text` to `out`, with every "\n" as CR LF when `crlf`; gives the end. `out` has room
// for twice the text.
char* copyAnyText(char* out, std::string_view text, bool crlf);

namespace format_detail {

// The widest field a format text may ask for.
constexpr int kMostWidth = 1 << 16;

// Reads the decimal number at `f`.
constexpr const char* parseNumber(const char* f, const char* end, int& number) {
  number = 0;
  for (; f < end && *f >= '0' && *f <= '9'; ++f) {
    number = number * 10 + (*f - '0');
    if (number > kMostWidth) throw std::logic_error("field width or precision too large in format text");
  }
  return f;
}

// Whether any byte of `word` is a "\n".
template <typename Word>
constexpr bool holdsNewline(Word word) {
  constexpr Word kOnes = static_cast<Word>(~Word{0}) / 0xff;
  const Word x = word ^ (kOnes * '\n');
  return ((x - kOnes) & ~x & (kOnes * 0x80)) != 0;
}

// A text of sizeof(Word) to 2 * sizeof(Word) bytes without a newline, as two words that may
// overlap; false for a text with one.
template <typename Word>
bool copyShortText(char* out, const char* text, std::size_t length, bool crlf) {
  Word head;
  Word tail;
  std::memcpy(&head, text, sizeof head);
  std::memcpy(&tail, text + length - sizeof tail, sizeof tail);
  if (crlf && (holdsNewline(head) || holdsNewline(tail))) return false;
  std::memcpy(out, &head, sizeof head);
  std::memcpy(out + length - sizeof tail, &tail, sizeof tail);
  return true;
}

// The bytes of `word` equal to `byte`, each marked by its high bit (exactly: no borrow runs
// from one byte into the next).
constexpr std::uint64_t bytesEqual(std::uint64_t word, unsigned char byte) {
  constexpr std::uint64_t kLowBits = 0x7f7f7f7f7f7f7f7f;
  const std::uint64_t x = word ^ (0x0101010101010101 * byte);
  return ~(((x & kLowBits) + kLowBits) | x | kLowBits);
}

// How many bytes of a word, in memory order, come before the first that `marks` (bytesEqual,
// not 0) marks.
inline int bytesBefore(std::uint64_t marks) {
  return (std::endian::native == std::endian::little ? std::countr_zero(marks) : std::countl_zero(marks)) / 8;
}

// The first '%' from `f` on, or `end`: eight bytes at a time, then one at a time.
inline const char* findPercent(const char* f, const char* end) {
  for (; end - f >= 8; f += 8) {
    std::uint64_t word;
    std::memcpy(&word, f, sizeof word);
    if (const std::uint64_t marks = bytesEqual(word, '%')) return f + bytesBefore(marks);
  }
  while (f < end && *f != '%') ++f;
  return f;
}

// How many '%' `text` holds: eight bytes at a time, then one at a time.
inline std::size_t countPercents(std::string_view text) {
  const char* f = text.data();
  const char* const end = f + text.size();
  std::size_t count = 0;
  for (; end - f >= 8; f += 8) {
    std::uint64_t word;
    std::memcpy(&word, f, sizeof word);
    // The marks, one bit a byte, summed into the top byte by one multiplication.
    count += static_cast<std::size_t>(((bytesEqual(word, '%') >> 7) * 0x0101010101010101) >> 56);
  }
  for (; f < end; ++f) count += *f == '%';
  return count;
}

}  // namespace format_detail

// Parses the conversion whose text follows a '%' at `f`, up to `end`; gives the position after
// it. A conversion that is incomplete or not one of those above throws std::logic_error.
constexpr const char* parseConversion(const char* f, const char* end, FormatConversion& conversion) {
  conversion = FormatConversion{};
  if (f < end && *f == '0') {
    conversion.zeroPad = true;
    ++f;
  }
  f = format_detail::parseNumber(f, end, conversion.width);
  bool hasPrecision = false;
  if (f < end && *f == '.') {
    hasPrecision = true;
    f = format_detail::parseNumber(f + 1, end, conversion.precision);
  }
  while (f < end && *f == 'l') {
    conversion.isLong = true;
    ++f;
  }
  if (f >= end) throw std::logic_error("incomplete conversion in format text");
  conversion.type = *f++;
  const bool integer = conversion.type == 'd' || conversion.type == 'x';
  if (!integer && conversion.type != 'f' && conversion.type != 's')
    throw std::logic_error("unsupported conversion in format text");
  if ((hasPrecision && conversion.type != 'f') || (conversion.zeroPad && !integer))
    throw std::logic_error("unsupported flag or precision in format text");
  return f;
}

// copyAnyText, with the names and short texts that make most of a DXF file copied in place.
inline char* copyText(char* out, std::string_view text, bool crlf) {
  const std::size_t length = text.size();
  if (length >= 8 && length <= 16) {
    if (format_detail::copyShortText<std::uint64_t>(out, text.data(), length, crlf)) return out + length;
  } else if (length >= 4 && length < 8) {
    if (format_detail::copyShortText<std::uint32_t>(out, text.data(), length, crlf)) return out + length;
  }
  return copyAnyText(out, text, crlf);
}

// Moves the `length` bytes at `first` right so that they end `width` bytes from `first`, blanks
// before; gives the end.
char* padLeft(char* first, std::size_t length, int width);

inline char* FormatConversion::write(char* out, double value) const {
  char* const end = writeFixed(out, value, precision);
  return width == 0 ? end : padLeft(out, static_cast<std::size_t>(end - out), width);
}

inline char* FormatConversion::write(char* out, std::string_view text, bool crlf) const {
  if (static_cast<int>(text.size()) < width) {
    const std::size_t pad = static_cast<std::size_t>(width) - text.size();
    std::memset(out, ' ', pad);
    out += pad;
  }
  return copyText(out, text, crlf);
}

// Walks `format` from its start: hands each run of literal text to `literal` (a "%%" as its
// first "%": every run is a part of `format`) and each conversion to `conversion`, in the order
// they stand.
template <typename Literal, typename Conversion>
constexpr void scanFormat(std::string_view format, Literal&& literal, Conversion&& conversion) {
  const char* f = format.data();
  const char* const end = f + format.size();
  while (true) {
    const char* const start = f;
    if (std::is_constant_evaluated())
      while (f < end && *f != '%') ++f;
    else
      f = format_detail::findPercent(f, end);
    if (f != start) literal(std::string_view(start, static_cast<std::size_t>(f - start)));
    if (f == end) return;
    if (f + 1 < end && f[1] == '%') {
      literal(std::string_view(f, 1));
      f += 2;
      continue;
    }
    FormatConversion parsed;
    f = parseConversion(f + 1, end, parsed);
    conversion(parsed);
  }
}

}  // namespace morvane
