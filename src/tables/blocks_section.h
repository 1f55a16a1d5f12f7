// The BLOCKS section: every block name registered, then every block definition written.
#pragma once

#include "translate/translation_run.h"

namespace morvane {

void writeBlocksSection(TranslationRun& run, EntityStreamMode mode);

}  // namespace morvane
