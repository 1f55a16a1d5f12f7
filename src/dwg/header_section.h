// The HEADER section, written from the drawing's header variables.
#pragma once

#include "translate/translation_run.h"

namespace morvane {

// Writes the whole HEADER section at `level`, from its first line "  0" to "ENDSEC", reading
// the header variables in sequence from offset 120.
void writeHeaderSection(TranslationRun& run, OutputLevel level);

}  // namespace morvane
