// The entity record stream: walks the records from `start`, skips and counts deleted records,
// follows jumps, and hands every live record to its kind's translator.
#pragma once

#include <cstdint>

#include "run/translation_run.h"

namespace morvane {

// Walks the records from `start` until the position equals the entity section's end, an ENDBLK
// record has been written, or (for a block definition) a record of an unrecognised kind has
// been reported. Writes "\nENDSEC" at the entity section's end. Throws TranslationStop at an
// unrecognised kind in the ENTITIES section and at a damaged record stream in either mode.
// The ENTITIES section is walked on run.formatThreads threads when it has at least
// kFewestParallelThreads (see parallel_walk.h); the DXF bytes are the same.
void translateEntities(TranslationRun& run, std::int32_t start, EntityStreamMode mode);

}  // namespace morvane
