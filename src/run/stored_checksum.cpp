#include "run/stored_checksum.h"

#include "base/format_text.h"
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

}  // namespace morvane
