// The extended entity data of a Release 11 or 12 entity record, written as the DXF's 1001
// (the application's name) and 1000 to 1071 groups.
#pragma once

#include <string_view>

#include "entities/entity_common.h"

namespace morvane {

// Writes the items of `common.extendedData` as groups behind the entity's other fields, each
// item as stored. Where an item's type is unknown or its bytes run past the data's length, none of
// the data is written and false is returned.
bool writeExtendedData(TranslationRun& run, const EntityCommon& common);

}  // namespace morvane
