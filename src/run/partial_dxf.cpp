#include "run/partial_dxf.h"

namespace morvane {

TranslationStop partialDxfStop(const std::string& reason, std::int64_t offset) {
  return TranslationStop(TranslationStop::Kind::damagedDrawing,
                         "\n\n\nerror : " + reason + "\n\n" + "\nPartial dxf written", reason, offset);
}

void stopWithPartialDxf(TranslationRun& run, const TranslationStop& stop) {
  // Every record's text ends with the "  0" of what follows; the BLOCK head alone does not.
  if (run.openBlock) {
    if (run.dxf.mark() == run.openBlock->headEnd) run.dxf.write("\n  0");
    run.dxf.write("\nENDBLK\n  8\n%s\n  0", run.openBlock->layer);
  }
  // Salvage goes on with the next part of the drawing: the DXF stays open.
  if (!run.salvaging) run.dxf.write("\nENDSEC\n  0\nEOF");
  throw stop;
}

void stopWithPartialDxf(TranslationRun& run, const std::string& reason, std::int64_t offset) {
  stopWithPartialDxf(run, partialDxfStop(reason, offset));
}

}  // namespace morvane
