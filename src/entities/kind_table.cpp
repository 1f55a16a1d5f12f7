#include "entities/kind_table.h"

#include <array>

#include "entities/block_entities.h"
#include "entities/polyline_entities.h"
#include "entities/simple_entities.h"

namespace morvane {

namespace {

constexpr std::array<EntityTranslator, 128> makeKindTable() {
  std::array<EntityTranslator, 128> table{};
  table[1] = translateLine;
  table[2] = translatePoint;
  table[3] = translateCircle;
  table[4] = translateShape;
  table[7] = translateText;
  table[8] = translateArc;
  table[9] = translateTrace;
  table[11] = translateSolid;
  table[12] = translateBlock;
  table[13] = translateEndblk;
  table[14] = translateInsert;
  table[15] = translateAttdef;
  table[16] = translateAttrib;
  table[17] = translateSeqend;
  table[19] = translatePolyline;
  table[20] = translateVertex;
  table[21] = translate3dLine;
  table[22] = translate3dFace;
  table[23] = translateDimension;
  table[24] = translateViewport;
  return table;
}

constexpr std::array<EntityTranslator, 128> kKindTable = makeKindTable();

}  // namespace

EntityTranslator translatorFor(unsigned kind) { return kind < kKindTable.size() ? kKindTable[kind] : nullptr; }

}  // namespace morvane
