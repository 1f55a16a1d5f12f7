#include "translate/drawing_acceptance.h"

#include <algorithm>

#include "dwg/drawing_header.h"
#include "base/format_text.h"
#include "translate/translate_drawing.h"

namespace morvane {

DrawingAcceptance acceptDrawing(std::span<const std::uint8_t> bytes) {
  const std::string_view signature(reinterpret_cast<const char*>(bytes.data()), std::min<std::size_t>(bytes.size(), 6));
  if (isRefusedVersion(signature)) return DrawingAcceptance::refusedVersion;
  if (bytes.size() < DrawingHeader::kSize) return DrawingAcceptance::tooShort;
  return DrawingAcceptance::accepted;
}

std::string tooShortReason(std::string_view drawingPath, std::size_t size) {
  return formatText("%s is too short for a drawing: %ld bytes, fewer than the 120 of its prologue", drawingPath,
                    static_cast<long long>(size));
}

}  // namespace morvane
