#include "base/parsed_format.h"

namespace morvane {

ParsedFormat::ParsedFormat(std::string_view format) {
  std::vector<std::size_t> ends;
  std::vector<FormatConversion> conversions;
  scanFormat(
      format,
      [&](std::string_view literal) {
        const std::size_t start = text_.size();
        text_.resize(start + 2 * literal.size());
        text_.resize(static_cast<std::size_t>(copyText(text_.data() + start, literal, true) - text_.data()));
      },
      [&](const FormatConversion& conversion) {
        ends.push_back(text_.size());
        conversions.push_back(conversion);
      });
  ends.push_back(text_.size());
  text_.resize(text_.size() + kOvercopy, '\0');

  room_ = text_.size();  // the literal parts and the overcopy
  std::size_t start = 0;
  for (std::size_t i = 0; i < ends.size(); ++i) {
    Piece piece{text_.data() + start, static_cast<std::uint32_t>(ends[i] - start), FormatConversion{}};
    if (i < conversions.size()) {
      piece.conversion = conversions[i];
      kinds_ |= valueKindBits(piece.conversion.kind(), i);
      room_ += piece.conversion.room();
    }
    pieces_.push_back(piece);
    start = ends[i];
  }
}

}  // namespace morvane
