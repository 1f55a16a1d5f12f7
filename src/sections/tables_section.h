// The four tables of the TABLES section; the first three fill the run's name registries.
// Each writes its head with the table's count, its entries and "\nENDTAB"; entries 256 and up
// of a larger table are written and not registered; an entry beyond the end of the drawing
// stops the run (short read).
#pragma once

#include "run/translation_run.h"

namespace morvane {

// The LTYPE table; fills LinetypeNames and then sets its BYBLOCK slot.
void writeLtypeTable(TranslationRun& run);
// The LAYER table, naming each layer's linetype from LinetypeNames; fills LayerNames.
void writeLayerTable(TranslationRun& run);
// The STYLE table; fills StyleNames.
void writeStyleTable(TranslationRun& run);
// The VIEW table; registers nothing. Of a release whose entries are longer, the bytes behind
// the first releases' fields are not translated.
void writeViewTable(TranslationRun& run);

// The tables that a release after Release 9 holds behind its prologue (their descriptors lie in
// its header), as the drawing holds them:
// the VPORT table, its deleted entries (flags bit 0x80) left out;
void writeReleaseVportTable(TranslationRun& run);
// the UCS table;
void writeUcsTable(TranslationRun& run);
// the DIMSTYLE table, its deleted entries left out; fills the run's dimstyleNames;
void writeDimstyleTable(TranslationRun& run);
// the VX table, which no DXF has (a Release 12 DXF's VIEWPORT entities carry their own numbers):
// its entries' checksums are checked, and nothing is written;
void checkVxEntries(TranslationRun& run);
// the entries of the APPID table, where the drawing's header is the long one; their names but
// `skip` ("ACAD", which a Release 12 DXF names first). Writes no head: the caller counts them.
// The writing checks each entry's checksum, where the release's entries have one.
int countAppidEntries(TranslationRun& run, std::string_view skip);
void writeAppidEntries(TranslationRun& run, std::string_view skip);
// The flags of the APPID entry named `name`; 0 where the drawing holds none.
int appidEntryFlags(TranslationRun& run, std::string_view name);

}  // namespace morvane
