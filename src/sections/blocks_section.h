// The BLOCKS section: every block name registered in the run's BlockNames, then every block
// definition written, its entity records translated by the entity stream.
#pragma once

#include "run/translation_run.h"

namespace morvane {

// Writes the whole section, from its head to "\nENDSEC"; `mode` is handed to the entity
// stream for every block. Entries 256 and up of a larger block table are written as block
// definitions without being registered: no INSERT can name them.
void writeBlocksSection(TranslationRun& run, EntityStreamMode mode);

}  // namespace morvane
