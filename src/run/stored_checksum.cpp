#include "run/stored_checksum.h"

#include <algorithm>
#include <optional>
#include <span>

#include "base/format_text.h"
#include "dwg/auxiliary_header.h"
#include "dwg/drawing_checksum.h"
#include "dwg/section_sentinels.h"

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

namespace {

std::span<const std::uint8_t> drawingBytes(const DrawingReader& drawing) {
  const std::string_view bytes = drawing.bytesAt(0, drawing.size());
  return std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

void reportMissing(TranslationRun& run, const std::string& reason, std::int64_t offset) {
  run.observer.damage(
      formatText("\n\n%s: %s, at offset %ld", run.drawing.name(), reason, static_cast<long long>(offset)), reason,
      offset);
}

}  // namespace

void checkSentinels(TranslationRun& run) {
  const std::span<const std::uint8_t> bytes = drawingBytes(run.drawing);
  for (const EnclosedArea& area : enclosedAreas(*run.release, run.header, bytes)) {
    const std::string_view name = sentinelAreaName(area.area);
    const std::int64_t before = area.begin - static_cast<std::int64_t>(kSentinelSize);
    if (!sentinelStands(bytes, before, sentinelBefore(area.area)))
      reportMissing(run, formatText("the sentinel before %s is missing", name), std::max<std::int64_t>(0, before));
    if (!sentinelStands(bytes, area.end, sentinelBehind(area.area)))
      reportMissing(run, formatText("the sentinel behind %s is missing", name), area.end);
  }
}

void checkAuxiliaryHeader(TranslationRun& run) {
  const DrawingReader& drawing = run.drawing;
  const std::optional<std::int64_t> at = auxiliaryHeaderOffset(drawingBytes(drawing));
  if (at) {
    checkStoredChecksum(run, *at + kAuxiliaryHeaderSentinelSize, kAuxiliaryHeaderCheckedSize,
                        "the drawing's auxiliary header");
    return;
  }
  reportMissing(run,
                "the drawing's auxiliary header is missing: its sentinels and offset are not at the end of the file",
                std::max<std::int64_t>(0, drawing.size() - kAuxiliaryHeaderSize));
}

}  // namespace morvane
