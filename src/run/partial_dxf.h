// The end of a run that stops with a partial DXF file.
#pragma once

#include <cstdint>
#include <string>

#include "run/translation_run.h"

namespace morvane {

// The stop of a damaged drawing with a partial DXF: the console text shows `reason` (which names
// the drawing and the offset) and "Partial dxf written".
TranslationStop partialDxfStop(const std::string& reason, std::int64_t offset);

// Ends the DXF file like a finished one ("\nENDSEC\n  0\nEOF"), closing first the block
// definition being written (run.openBlock), and throws `stop` (while run.salvaging, the DXF is
// left open after the block definition).
[[noreturn]] void stopWithPartialDxf(TranslationRun& run, const TranslationStop& stop);
// The same with partialDxfStop(reason, offset).
[[noreturn]] void stopWithPartialDxf(TranslationRun& run, const std::string& reason, std::int64_t offset);

}  // namespace morvane
