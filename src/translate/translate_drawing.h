// The order of the DXF sections and of the phase report, in one place: the interactive run and
// the converter both translate a drawing through these.
#pragma once

#include "run/translation_run.h"

namespace morvane {

// The level that a drawing's version signature (its first six bytes) allows: 103 for "AC1003",
// 118 for "AC1004", Release 10 for "AC1006", 0 (both first levels offered) for any other.
OutputLevel classifyVersion(std::string_view signature);

// Reads the 120-byte prologue into run.header, and takes the description of the release that its
// signature names; the drawing must hold at least that many bytes. A Release 1.40 drawing is first
// laid out as its reader lays it out (run.drawing), the damage met among its records kept in
// run.drawingStop; a stop where its header is cut short or damaged.
void readPrologue(TranslationRun& run);

// Phases I to III: the HEADER, TABLES, BLOCKS and ENTITIES sections and the end marker, with
// the phase texts told to the run's observer. Throws TranslationStop at a fatal condition,
// with the DXF written so far flushed to the file. With run.salvage, a damaged drawing's stop
// before the ENTITIES section closes the part it stands in and the entity records are translated
// all the same; the run then ends with that first stop (run.salvagedStop) once the DXF is
// written, or with the entity walk's own stop. A run with run.drawingStop ends with it once the
// DXF is written.
void translateDrawing(TranslationRun& run, OutputLevel level);

}  // namespace morvane
