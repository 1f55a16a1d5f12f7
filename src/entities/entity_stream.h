// The entity record stream: walks the records from `start` and writes each live one.
#pragma once

#include <cstdint>

#include "translate/translation_run.h"

namespace morvane {

void translateEntities(TranslationRun& run, std::int32_t start, EntityStreamMode mode);

}  // namespace morvane
