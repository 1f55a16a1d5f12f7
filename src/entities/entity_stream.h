// The entity record stream: walks the records from `start`, skips and counts deleted records,
// follows jumps, and hands every live record to its kind's translator.
#pragma once

#include <cstdint>
#include <string>

#include "translate/translation_run.h"

namespace morvane {

// Walks the records from `start` until the position equals the entity section's end, an ENDBLK
// record has been written, or (for a block definition) a record of an unrecognised kind has
// been reported. Writes "\nENDSEC" at the entity section's end. Throws TranslationStop at an
// unrecognised kind in the ENTITIES section and at a damaged record stream in either mode.
void translateEntities(TranslationRun& run, std::int32_t start, EntityStreamMode mode);

// Ends the DXF file like a finished one ("\nENDSEC\n  0\nEOF") and stops the run: the console
// text shows `reason` (which names the drawing and the offset) and "Partial dxf written".
[[noreturn]] void stopWithPartialDxf(TranslationRun& run, const std::string& reason, std::int64_t offset);

}  // namespace morvane
