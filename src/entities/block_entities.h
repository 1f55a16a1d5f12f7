// Translators of BLOCK, ENDBLK, INSERT, ATTDEF, ATTRIB and SEQEND.
#pragma once

#include "entities/entity_common.h"

namespace morvane {

void translateBlock(TranslationRun& run, const EntityCommon& common);
void translateEndblk(TranslationRun& run, const EntityCommon& common);
void translateInsert(TranslationRun& run, const EntityCommon& common);
void translateAttdef(TranslationRun& run, const EntityCommon& common);
void translateAttrib(TranslationRun& run, const EntityCommon& common);
void translateSeqend(TranslationRun& run, const EntityCommon& common);

}  // namespace morvane
