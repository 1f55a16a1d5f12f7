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
// The ENTITIES section is walked on run.formatThreads threads when it has at least
// kFewestParallelThreads (see translateEntitiesInParallel); the DXF bytes are the same.
void translateEntities(TranslationRun& run, std::int32_t start, EntityStreamMode mode);

// With two threads, one would find the records and one format them all: no faster than one.
inline constexpr int kFewestParallelThreads = 3;

// The ENTITIES section's walk on several threads: one finds where the records lie by their
// lengths, stretches of run.segmentRecords records are translated by the others, each into its
// own memory, and the calling thread writes them to the run's DXF in order as long as each
// stretch ends where the finder said. From the last such point (the finder's last one, or the
// end of a stretch whose records' lengths did not tell where they end) it walks on itself, so
// that the section's end or a stop is met as a walk on one thread meets it.
void translateEntitiesInParallel(TranslationRun& run, std::int32_t start);

// Ends the DXF file like a finished one ("\nENDSEC\n  0\nEOF") and stops the run: the console
// text shows `reason` (which names the drawing and the offset) and "Partial dxf written".
[[noreturn]] void stopWithPartialDxf(TranslationRun& run, const std::string& reason, std::int64_t offset);

}  // namespace morvane
