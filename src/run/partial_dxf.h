// The end of a run that stops with a partial DXF file.
#pragma once

#include <cstdint>
#include <string>

#include "run/translation_run.h"

namespace morvane {

// Ends the DXF file like a finished one ("\nENDSEC\n  0\nEOF"), closing first the block
// definition being written (run.openBlock), and stops the run (while run.salvaging, the DXF is
// left open after the block definition): the console text shows `reason`
// (which names the drawing and the offset) and "Partial dxf written".
[[noreturn]] void stopWithPartialDxf(TranslationRun& run, const std::string& reason, std::int64_t offset);

}  // namespace morvane
