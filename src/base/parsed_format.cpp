#include "base/parsed_format.h"

namespace morvane {

namespace {

// Copies `literal` to `out` with every "\n" as CR LF, and gives the end: eight bytes at a time
// where the bytes up to `readEnd` (the end of the format text that holds the literal) allow,
// each block stored whole and the copy going on after its first newline, if any; then one byte
// at a time. A block stored ends at most eight bytes past where the copy stands, within the
// room of a parse (see textRoom).
char* copyWithCrLf(char* out, std::string_view literal, const char* readEnd) {
  const char* in = literal.data();
  const char* const end = in + literal.size();
  while (in < end && readEnd - in >= 8) {
    std::uint64_t word;
    std::memcpy(&word, in, sizeof word);
    std::memcpy(out, &word, sizeof word);
    const std::uint64_t newlines = format_detail::bytesEqual(word, '\n');
    const std::ptrdiff_t before = newlines == 0 ? 8 : format_detail::bytesBefore(newlines);
    if (before >= end - in) return out + (end - in);
    in += before;
    out += before;
    if (before == 8) continue;
    std::memcpy(out, "\r\n", 2);
    out += 2;
    ++in;
  }
  for (; in < end; ++in) {
    if (*in == '\n') *out++ = '\r';
    *out++ = *in;
  }
  return out;
}

}  // namespace

ParsedFormat::ParsedFormat(std::string_view format, char* text, Piece* pieces) : text_(text), pieces_(pieces) {
  char* start = text;
  char* end = start;
  const auto endPiece = [&](const FormatConversion& conversion) {
    pieces[conversionCount_] = Piece{start, static_cast<std::uint32_t>(end - start), conversion};
    start = end;
  };
  const char* const formatEnd = format.data() + format.size();
  scanFormat(
      format, [&](std::string_view literal) { end = copyWithCrLf(end, literal, formatEnd); },
      [&](const FormatConversion& conversion) {
        endPiece(conversion);
        kinds_ |= valueKindBits(conversion.kind(), conversionCount_);
        room_ += conversion.room();
        ++conversionCount_;
      });
  endPiece(FormatConversion{});
  std::memset(end, 0, kOvercopy);
  room_ += static_cast<std::size_t>(end - text) + kOvercopy;  // the literal parts and the overcopy
}

}  // namespace morvane
