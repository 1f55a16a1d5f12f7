// The four tables of the TABLES section; the first three fill the run's name registries.
#pragma once

#include "translate/translation_run.h"

namespace morvane {

void writeLtypeTable(TranslationRun& run);
void writeLayerTable(TranslationRun& run);
void writeStyleTable(TranslationRun& run);
void writeViewTable(TranslationRun& run);

}  // namespace morvane
