#include "entities/polyline_entities.h"

namespace morvane {

void translatePolyline(TranslationRun&, const EntityCommon&) {}
void translateVertex(TranslationRun&, const EntityCommon&) {}
void translate3dLine(TranslationRun&, const EntityCommon&) {}
void translate3dFace(TranslationRun&, const EntityCommon&) {}
void translateDimension(TranslationRun&, const EntityCommon&) {}

}  // namespace morvane
