#include "base/parsed_format.h"

#include <algorithm>

namespace morvane {

ParsedFormat::ParsedFormat(std::string_view format)
    // Each literal byte takes at most two (a "\n" as CR LF), and every conversion starts with
    // a '%': the room of both is known before the walk, which then allocates nothing.
    : text_(std::make_unique_for_overwrite<char[]>(2 * format.size() + kOvercopy)),
      pieces_(std::make_unique_for_overwrite<Piece[]>(
          static_cast<std::size_t>(std::count(format.begin(), format.end(), '%')) + 1)) {
  char* start = text_.get();
  char* end = start;
  const auto endPiece = [&](const FormatConversion& conversion) {
    pieces_[conversionCount_] = Piece{start, static_cast<std::uint32_t>(end - start), conversion};
    start = end;
  };
  scanFormat(
      format, [&](std::string_view literal) { end = copyText(end, literal, true); },
      [&](const FormatConversion& conversion) {
        endPiece(conversion);
        kinds_ |= valueKindBits(conversion.kind(), conversionCount_);
        room_ += conversion.room();
        ++conversionCount_;
      });
  endPiece(FormatConversion{});
  std::memset(end, 0, kOvercopy);
  room_ += static_cast<std::size_t>(end - text_.get()) + kOvercopy;  // the literal parts and the overcopy
}

}  // namespace morvane
