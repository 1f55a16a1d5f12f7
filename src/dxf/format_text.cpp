/*
 * Fills a printf-style format text with its values and appends the result to a string.
 * formatInto() walks the format once, alternating between literal text and conversions, and takes
 * the values in order through nextArg(), which checks their kinds. The pieces gather in an
 * Appender: room() gives the cursor, the caller writes there, and advance() records the new end.
 * The buffer reaches the output string when it lacks room, when direct() is called and when the
 * Appender is destroyed.
 */
#include "dxf/format_text.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <stdexcept>

#include "dxf/number_format.h"

namespace morvane {

namespace {

// The text of one format, gathered on the stack and handed to the output string in one append
// (or a few, for a long text): most of the DXF's pieces are short, and appending them a value at
// a time would cost more than formatting them.
class Appender {
 public:
  static constexpr std::size_t kSize = 4096;

  explicit Appender(std::string& out) : out_(out) {}
  Appender(const Appender&) = delete;
  Appender& operator=(const Appender&) = delete;
  // Also runs while an exception unwinds, so text formatted before a mismatch is found still
  // reaches the output string.
  ~Appender() { flush(); }

  // The cursor, with room for `count` bytes (at most kSize) behind it.
  char* room(std::size_t count) {
    // Even an empty buffer cannot hold more than kSize, so callers with longer pieces split them
    // or use direct().
    if (static_cast<std::size_t>(buffer_ + kSize - cursor_) < count) flush();
    return cursor_;
  }
  void advance(char* to) { cursor_ = to; }
  // The output string itself, for a piece too long for the buffer.
  std::string& direct() {
    // The gathered text goes out first, so that what the caller appends directly comes after it.
    flush();
    return out_;
  }

 private:
  void flush() {
    out_.append(buffer_, static_cast<std::size_t>(cursor_ - buffer_));
    cursor_ = buffer_;
  }

  std::string& out_;
  char buffer_[kSize];
  char* cursor_ = buffer_;
};

// `text` as it stands, or with every "\n" as CR LF.
void appendText(Appender& out, std::string_view text, bool crlf) {
  // Half the buffer, because each byte of a chunk may become two.
  constexpr std::size_t kChunk = Appender::kSize / 2;
  while (!text.empty()) {
    const std::size_t chunk = std::min(text.size(), kChunk);
    char* p = out.room(2 * chunk);
    if (!crlf) {
      std::memcpy(p, text.data(), chunk);
      p += chunk;
    } else {
      // The CR is written every time but kept only before a "\n"; otherwise the character
      // overwrites it. "a\n" thus gives a, CR, LF without a branch.
      for (const char* c = text.data(); c != text.data() + chunk; ++c) {
        *p = '\r';
        p += *c == '\n';
        *p++ = *c;
      }
    }
    out.advance(p);
    text.remove_prefix(chunk);
  }
}

void appendSpaces(Appender& out, std::size_t count) {
  while (count > 0) {
    const std::size_t chunk = std::min(count, Appender::kSize);
    char* p = out.room(chunk);
    std::memset(p, ' ', chunk);
    out.advance(p + chunk);
    count -= chunk;
  }
}

// Moves the `length` bytes at `first` right so that they end `width` bytes from `first`, blanks before.
char* padLeft(char* first, std::size_t length, int width) {
  if (width <= static_cast<int>(length)) return first + length;
  const std::size_t pad = static_cast<std::size_t>(width) - length;
  // The two ranges can overlap: "1234" at width 6 moves right by only 2.
  std::memmove(first + pad, first, length);
  std::memset(first, ' ', pad);
  return first + width;
}

void appendDecimal(Appender& out, long long value, bool zeroPad, int width) {
  // 24 bytes hold any long long, which takes at most 20 characters with its sign.
  const std::size_t needed = static_cast<std::size_t>(std::max(width, 0)) + 24;
  if (needed > Appender::kSize) {
    appendInteger(out.direct(), value, width);
    return;
  }
  char* first = out.room(needed);
  if (!zeroPad) {
    out.advance(padLeft(first, static_cast<std::size_t>(std::to_chars(first, first + 24, value).ptr - first), width));
    return;
  }
  // "%02d": the sign, then zeros up to the width, then the digits.
  char* p = first;
  // Negated as unsigned, since the lowest long long has no positive counterpart.
  const unsigned long long magnitude =
      value < 0 ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  if (value < 0) *p++ = '-';
  char digits[24];
  const std::size_t length = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, magnitude).ptr - digits);
  // For -5 with "%04d" the sign and one digit leave 4 - 1 - 1 = 2 zeros, giving "-005".
  const int zeros = width - static_cast<int>(p - first) - static_cast<int>(length);
  if (zeros > 0) {
    std::memset(p, '0', static_cast<std::size_t>(zeros));
    p += zeros;
  }
  std::memcpy(p, digits, length);
  out.advance(p + length);
}

void appendReal(Appender& out, double value, int precision, int width) {
  const std::size_t needed = static_cast<std::size_t>(std::max(width, 0)) + fixedRoom(precision);
  if (needed > Appender::kSize) {
    appendFixed(out.direct(), value, precision, width);
    return;
  }
  char* first = out.room(needed);
  out.advance(padLeft(first, static_cast<std::size_t>(writeFixed(first, value, precision) - first), width));
}

const FormatArg& nextArg(std::initializer_list<FormatArg> args, std::size_t& index, FormatArg::Kind kind) {
  // Too few values are caught here; the index moves on only after the check, so it counts the
  // values used.
  if (index >= args.size() || args.begin()[index].kind() != kind)
    throw std::logic_error("format text and values do not match");
  return args.begin()[index++];
}

}  // namespace

void formatInto(std::string& out, std::string_view format, std::initializer_list<FormatArg> args, bool crlf) {
  Appender appender(out);
  std::size_t argIndex = 0;
  const char* f = format.data();
  const char* const end = f + format.size();
  while (f < end) {
    // The literal text up to the next conversion, in one pass.
    const std::size_t rest = static_cast<std::size_t>(end - f);
    // Up to 2048 remaining bytes fit the buffer even if each one doubles, so one room() call
    // covers the whole literal; a longer rest goes through appendText() in chunks.
    if (2 * rest > Appender::kSize) {
      const char* const literal = f;
      while (f < end && *f != '%') ++f;
      appendText(appender, std::string_view(literal, static_cast<std::size_t>(f - literal)), crlf);
    } else {
      char* p = appender.room(2 * rest);
      if (crlf) {
        for (; f < end && *f != '%'; ++f) {
          *p = '\r';
          p += *f == '\n';
          *p++ = *f;
        }
      } else {
        for (; f < end && *f != '%'; ++f) *p++ = *f;
      }
      appender.advance(p);
    }
    if (f == end) break;
    ++f;
    if (f < end && *f == '%') {
      char* p = appender.room(1);
      *p = '%';
      appender.advance(p + 1);
      ++f;
      continue;
    }
    bool zeroPad = false;
    // Only a leading zero is the flag: "%02d" gives zeroPad and width 2, "%10d" just width 10.
    if (f < end && *f == '0') {
      zeroPad = true;
      ++f;
    }
    int width = 0;
    while (f < end && *f >= '0' && *f <= '9') width = width * 10 + (*f++ - '0');
    // -1 marks a missing precision, which "%lf" takes as 6; a bare "." means 0.
    int precision = -1;
    if (f < end && *f == '.') {
      precision = 0;
      ++f;
      while (f < end && *f >= '0' && *f <= '9') precision = precision * 10 + (*f++ - '0');
    }
    bool isLong = false;
    while (f < end && *f == 'l') {
      isLong = true;
      ++f;
    }
    // A lone "%" at the end of the format also arrives here.
    if (f >= end) throw std::logic_error("incomplete conversion in format text");
    switch (*f++) {
      case 's': {
        const std::string_view text = nextArg(args, argIndex, FormatArg::Kind::text).text();
        // The width counts the text's bytes before any "\n" becomes CR LF: "ABC" with "%13s" gets
        // 10 blanks.
        if (static_cast<int>(text.size()) < width) appendSpaces(appender, static_cast<std::size_t>(width) - text.size());
        appendText(appender, text, crlf);
        break;
      }
      case 'd':
        appendDecimal(appender, nextArg(args, argIndex, FormatArg::Kind::integer).integer(), zeroPad, width);
        break;
      case 'x': {
        const long long value = nextArg(args, argIndex, FormatArg::Kind::integer).integer();
        // -1 gives eight f's with "%x" and sixteen with "%lx", which is the most the 16 bytes must
        // hold.
        const unsigned long long bits =
            isLong ? static_cast<unsigned long long>(value) : static_cast<std::uint32_t>(value);
        char* p = appender.room(16);
        appender.advance(std::to_chars(p, p + 16, bits, 16).ptr);
        break;
      }
      case 'f':
        appendReal(appender, nextArg(args, argIndex, FormatArg::Kind::real).real(), precision < 0 ? 6 : precision,
                   width);
        break;
      default:
        throw std::logic_error("unsupported conversion in format text");
    }
  }
  // Surplus values show only once the whole format has been walked.
  if (argIndex != args.size()) throw std::logic_error("format text and values do not match");
}

}  // namespace morvane
