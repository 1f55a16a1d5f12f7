// The dispatch from an entity record's kind code to its translator.
#pragma once

#include "entities/entity_common.h"

namespace morvane {

// A kind's translator: entered with the record's common part read and the drawing positioned
// behind it; reads the payload and writes the DXF entity.
using EntityTranslator = void (*)(TranslationRun& run, const EntityCommon& common);

// The translator of kind code `kind` (0 to 127), or nullptr for a kind with none (the
// unrecognised-kind stop). Codes 13 (ENDBLK) and 18 (jump) are handled by the walk itself
// around their entries.
EntityTranslator translatorFor(unsigned kind);

}  // namespace morvane
