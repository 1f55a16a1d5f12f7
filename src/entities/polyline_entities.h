// Translators of POLYLINE, VERTEX, 3DLINE, 3DFACE and DIMENSION.
#pragma once

#include "entities/entity_common.h"

namespace morvane {

void translatePolyline(TranslationRun& run, const EntityCommon& common);
void translateVertex(TranslationRun& run, const EntityCommon& common);
void translate3dLine(TranslationRun& run, const EntityCommon& common);
void translate3dFace(TranslationRun& run, const EntityCommon& common);
void translateDimension(TranslationRun& run, const EntityCommon& common);

}  // namespace morvane
