#include "run/stored_checksum.h"

#include <algorithm>
#include <optional>
#include <span>

#include "base/format_text.h"
#include "dwg/auxiliary_header.h"
#include "dwg/drawing_checksum.h"

namespace morvane {

bool storedChecksumMatches(TranslationRun& run, std::int64_t offset, std::int64_t size) {
  const DrawingReader& drawing = run.drawing;
  if (size < 2 || offset < 0 || offset > drawing.size() - size) return true;
  ++run.checksumsChecked;
  const std::string_view bytes = drawing.bytesAt(offset, size);
  const auto stored = static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[bytes.size() - 2]) |
                                                 static_cast<unsigned char>(bytes[bytes.size() - 1]) << 8);
  if (drawingChecksum(bytes.substr(0, bytes.size() - 2)) == stored) return true;
  ++run.checksumsFailed;
  return false;
}

void checkStoredChecksum(TranslationRun& run, std::int64_t offset, std::int64_t size, std::string_view what) {
  if (storedChecksumMatches(run, offset, size)) return;
  const std::string reason = formatText("the checksum of %s does not match its bytes", what);
  run.observer.damage(
      formatText("\n\n%s: %s, at offset %ld", run.drawing.name(), reason, static_cast<long long>(offset)), reason,
      offset);
}

void checkAuxiliaryHeader(TranslationRun& run) {
  const DrawingReader& drawing = run.drawing;
  const std::string_view bytes = drawing.bytesAt(0, drawing.size());
  const std::optional<std::int64_t> at =
      auxiliaryHeaderOffset(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  if (at) {
    checkStoredChecksum(run, *at + kAuxiliaryHeaderSentinelSize, kAuxiliaryHeaderCheckedSize,
                        "the drawing's auxiliary header");
    return;
  }
  const std::int64_t place = std::max<std::int64_t>(0, drawing.size() - kAuxiliaryHeaderSize);
  const std::string reason =
      "the drawing's auxiliary header is missing: its sentinels and offset are not at the end of the file";
  run.observer.damage(formatText("\n\n%s: %s, at offset %ld", drawing.name(), reason, static_cast<long long>(place)),
                      reason, place);
}

}  // namespace morvane
