#include "entities/block_entities.h"

namespace morvane {

void translateBlock(TranslationRun&, const EntityCommon&) {}
void translateEndblk(TranslationRun&, const EntityCommon&) {}
void translateInsert(TranslationRun&, const EntityCommon&) {}
void translateAttdef(TranslationRun&, const EntityCommon&) {}
void translateAttrib(TranslationRun&, const EntityCommon&) {}
void translateSeqend(TranslationRun&, const EntityCommon&) {}

}  // namespace morvane
