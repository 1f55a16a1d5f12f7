#include "base/parsed_format.h"

namespace morvane {

ParsedFormat::ParsedFormat(std::string_view format, char* text, Piece* pieces) : text_(text), pieces_(pieces) {
  char* start = text;
  char* end = start;
  const auto endPiece = [&](const FormatConversion& conversion) {
    pieces[conversionCount_] = Piece{start, static_cast<std::uint32_t>(end - start), conversion};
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
  room_ += static_cast<std::size_t>(end - text) + kOvercopy;  // the literal parts and the overcopy
}

}  // namespace morvane
