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
// The VIEW table; registers nothing.
void writeViewTable(TranslationRun& run);

}  // namespace morvane
