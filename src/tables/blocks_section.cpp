#include "tables/blocks_section.h"

namespace morvane {

void writeBlocksSection(TranslationRun&, EntityStreamMode) {}

}  // namespace morvane
