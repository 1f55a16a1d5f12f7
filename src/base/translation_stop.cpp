#include "base/translation_stop.h"

#include "base/format_text.h"

namespace morvane {

TranslationStop::TranslationStop(Kind kind, std::string consoleText, std::string reason, long long offset, int exitCode)
    : std::runtime_error(reason),
      kind_(kind),
      consoleText_(std::move(consoleText)),
      offset_(offset),
      exitCode_(exitCode) {}

std::string TranslationStop::plainReason() const {
  if (fileEnd_ < 0 || part_.empty()) return reason();
  return formatText("the file is cut short: it ends at byte %ld, and the drawing's %s begin at byte %ld", fileEnd_,
                    part_, offset_);
}

std::string plainMeaning(const TranslationStop& stop, bool partialKept, bool salvaged) {
  const std::string dxf = !partialKept ? "no DXF is kept."
                          : salvaged   ? "the DXF holds what salvage recovered."
                                       : "the DXF holds what was translated before that point.";
  switch (stop.kind()) {
    case TranslationStop::Kind::damagedDrawing:
      if (stop.fileEnd() >= 0) return formatText("The file is cut short at byte %ld: ", stop.fileEnd()) + dxf;
      [[fallthrough]];
    case TranslationStop::Kind::unrecognisedRecord:
      if (stop.offset() < 0) return "The drawing is damaged: " + dxf;
      return formatText("The drawing is damaged at byte %ld (0x%lx): ", stop.offset(), stop.offset()) + dxf;
    case TranslationStop::Kind::dxfNotWritten:
      return "The DXF file could not be written: no DXF is kept, and a DXF file of that name is left as it was.";
    case TranslationStop::Kind::refused:
      return "The drawing is not one that Morvane translates: no DXF is written.";
    case TranslationStop::Kind::outOfMemory:
      return "Memory ran out: " + dxf;
    case TranslationStop::Kind::interrupted:
      return "The translation was interrupted: " + dxf;
  }
  return dxf;
}

}  // namespace morvane
