// The self-check of --verify: the DXF file, read back from the disk, must hold the entities that
// the translation wrote, kind by kind.
#pragma once

#include <string>

#include "dxf/dxf_contents.h"

namespace morvane {

// "" when `readBack` holds as many entities of each kind as `translated`, else why not, kind by
// kind in name order: "LINE entities: 6 translated, 5 in the DXF file; ...".
std::string entityDifference(const EntityCounts& translated, const EntityCounts& readBack);

}  // namespace morvane
