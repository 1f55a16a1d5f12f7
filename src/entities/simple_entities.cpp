#include "entities/simple_entities.h"

namespace morvane {

void translateLine(TranslationRun&, const EntityCommon&) {}
void translatePoint(TranslationRun&, const EntityCommon&) {}
void translateCircle(TranslationRun&, const EntityCommon&) {}
void translateShape(TranslationRun&, const EntityCommon&) {}
void translateText(TranslationRun&, const EntityCommon&) {}
void translateArc(TranslationRun&, const EntityCommon&) {}
void translateTrace(TranslationRun&, const EntityCommon&) {}
void translateSolid(TranslationRun&, const EntityCommon&) {}

}  // namespace morvane
