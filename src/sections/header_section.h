// The HEADER section, written from the drawing's header variables.
#pragma once

#include <cstdint>
#include <string>

#include "run/translation_run.h"

namespace morvane {

// Writes the whole HEADER section at `level` (103 or 118 descriptors), from its first line "  0"
// to "ENDSEC", reading the header variables in sequence from offset 120; the drawing is left
// behind the last value read. A value beyond the end of the drawing stops the run (short read).
void writeHeaderSection(TranslationRun& run, OutputLevel level);

// The name of entry `index` of `table`, read as a word from its 32-byte name field (white space
// before it skipped, ending at a NUL or further white space). An index at or beyond the table's
// count, or a name field not wholly inside the drawing, gives NameRegistry::placeholder(index).
// The drawing's position is left unchanged.
std::string readTableEntryName(DrawingReader& drawing, const TableDescriptor& table, std::uint16_t index);

}  // namespace morvane
