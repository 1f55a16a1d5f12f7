// The ENTITIES section's walk on several threads, writing the bytes of a walk on one.
#pragma once

#include <cstdint>

#include "run/translation_run.h"

namespace morvane {

// With two threads, one would find the records and one format them all: no faster than one.
inline constexpr int kFewestParallelThreads = 3;

// The ENTITIES section's walk on several threads: one finds where the records lie by their
// lengths, stretches of run.segmentRecords records are translated by the others, each into its
// own memory, and the calling thread writes them to the run's DXF in order as long as each
// stretch ends where the finder said. From the last such point (the finder's last one, or the
// end of a stretch whose records' lengths did not tell where they end) it walks on itself, so
// that the section's end or a stop is met as a walk on one thread meets it. The runs of the
// other threads do not salvage: where the run's does, the finder ends at the first records that
// salvage passes over, and the calling thread's walk passes over them.
void translateEntitiesInParallel(TranslationRun& run, std::int32_t start);

}  // namespace morvane
