#include "tables/tables_section.h"

namespace morvane {

void writeLtypeTable(TranslationRun&) {}
void writeLayerTable(TranslationRun&) {}
void writeStyleTable(TranslationRun&) {}
void writeViewTable(TranslationRun&) {}

}  // namespace morvane
