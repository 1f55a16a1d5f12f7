// ParsedFormat: a DXF format text parsed once, to be written many times: its literal parts,
// each with every "\n" already as CR LF, and the conversion after each part.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/format_conversion.h"

namespace morvane {

// The kinds of the values a format text takes, two bits each, the first value's lowest; values
// after the 32nd add nothing (their count tells such texts apart).
constexpr std::uint64_t valueKindBits(ValueKind kind, std::size_t index) {
  return index < 32 ? std::uint64_t{static_cast<std::uint8_t>(kind)} << (2 * index) : 0;
}

class ParsedFormat {
 public:
  // A literal part and the conversion that follows it; the last part has none.
  struct Piece {
    const char* literal;
    std::uint32_t length;
    FormatConversion conversion;
  };
  // How many bytes copyLiteral may copy, and write, beyond a short literal's length.
  static constexpr std::size_t kOvercopy = 16;

  // The memory that a parse of `format` takes: the bytes of its literal parts (each byte takes
  // at most two, a "\n" as CR LF) and the overcopy, and its pieces (every conversion starts
  // with a '%').
  static std::size_t textRoom(std::string_view format) { return 2 * format.size() + kOvercopy; }
  static std::size_t mostPieces(std::string_view format) { return format_detail::countPercents(format) + 1; }

  // Parses `format` into `text` and `pieces`, which have the room above and outlast the parse:
  // the caller keeps the memory of many parses together. Throws std::logic_error for a
  // conversion that FormatConversion does not write.
  ParsedFormat(std::string_view format, char* text, Piece* pieces);
  ParsedFormat(const ParsedFormat&) = delete;
  ParsedFormat& operator=(const ParsedFormat&) = delete;

  std::size_t conversionCount() const { return conversionCount_; }
  // conversionCount() + 1 pieces.
  const Piece* pieces() const { return pieces_; }
  // The conversions' kinds, as valueKindBits gives them.
  std::uint64_t kinds() const { return kinds_; }
  // The most bytes one write of the text takes, its texts' own bytes aside (they take twice
  // their length): the literal parts, the room of each conversion and the overcopy.
  std::size_t room() const { return room_; }

 private:
  const char* text_;  // the literal parts one after another, then kOvercopy NULs
  const Piece* pieces_;
  std::size_t conversionCount_ = 0;
  std::uint64_t kinds_ = 0;
  std::size_t room_ = 0;
};

// Copies the literal of `piece` to `out` and gives its end. A short literal is copied as a
// block of kOvercopy bytes, so `out` has that many bytes of room beyond it.
inline char* copyLiteral(char* out, const ParsedFormat::Piece& piece) {
  if (piece.length <= ParsedFormat::kOvercopy)
    std::memcpy(out, piece.literal, ParsedFormat::kOvercopy);
  else
    std::memcpy(out, piece.literal, piece.length);
  return out + piece.length;
}

}  // namespace morvane
