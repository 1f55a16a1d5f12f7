// Translators of the simple kinds: LINE, POINT (and BLOCK on its path), CIRCLE, SHAPE, TEXT,
// ARC, TRACE and SOLID.
#pragma once

#include "entities/entity_common.h"

namespace morvane {

void translateLine(TranslationRun& run, const EntityCommon& common);
void translatePoint(TranslationRun& run, const EntityCommon& common);
void translateCircle(TranslationRun& run, const EntityCommon& common);
void translateShape(TranslationRun& run, const EntityCommon& common);
void translateText(TranslationRun& run, const EntityCommon& common);
// A Release 11 or 12 VIEWPORT: its centre, width, height and number.
void translateViewport(TranslationRun& run, const EntityCommon& common);
void translateArc(TranslationRun& run, const EntityCommon& common);
void translateTrace(TranslationRun& run, const EntityCommon& common);
void translateSolid(TranslationRun& run, const EntityCommon& common);

}  // namespace morvane
